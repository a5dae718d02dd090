import { html } from '../../ui/markup.js';

// The GST rates a purchase or an item can carry, in basis points, and the one a new row starts with.
export const gstRates = [
  [0, '0%'],
  [500, '5%'],
  [1200, '12%'],
  [1800, '18%'],
  [2800, '28%'],
];
export const defaultGstRate = 1800;

export const gstRateOptions = (selected) =>
  gstRates.map(
    ([points, label]) => html`<option value="${points}"${points === selected ? html` selected` : ''}>${label}</option>`,
  );
