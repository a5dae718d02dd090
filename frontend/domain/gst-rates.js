// The GST rates the program sells and buys at, in basis points: a purchase or an item carries one of them.
// The back end keeps the same list (src/core/gst.hpp); tests/value_sets.json holds both to it.
export const gstRatesBasisPoints = [0, 500, 1200, 1800, 2800];

// The rate a sale, a purchase or an item takes when nothing names another.
export const defaultGstRateBasisPoints = 1800;

// A rate as the lists show it: "18%".
export const gstRateLabel = (points) => `${points / 100}%`;
