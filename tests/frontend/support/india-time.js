// The shop keeps India's time: a test that turns a stored moment into the day the page shows pins the zone
// itself, so that it reads the same on a machine set to any other zone. Imported before any module that
// reads the clock; node takes a change of TZ at once.
process.env.TZ = 'Asia/Kolkata';
