import { defaultGstRateBasisPoints, gstRateLabel, gstRatesBasisPoints } from '../../domain/gst-rates.js';
import { html } from '../../ui/markup.js';

// The GST rates a purchase or an item can carry, in basis points with their labels, and the one a new row
// starts with.
const gstRates = gstRatesBasisPoints.map((points) => [points, gstRateLabel(points)]);
export const defaultGstRate = defaultGstRateBasisPoints;

export const gstRateOptions = (selected) =>
  gstRates.map(
    ([points, label]) => html`<option value="${points}"${points === selected ? html` selected` : ''}>${label}</option>`,
  );
