import { rupeesToMinor } from '../request-builders.js';

const vendorRequiredMessage = 'Vendor is required for outsourced service.';

// What the service-source form asks for: the source flag, the vendor trimmed (absent when empty) and the
// cost in paise (0 when empty). In-house keeps the vendor and cost as typed; only outsourced needs a
// vendor. A refusal is { error }.
export function serviceSourceChange({ source, vendor, cost }) {
  const outsourced = source === 'outsourced';
  const vendorName = String(vendor ?? '').trim();
  if (outsourced && vendorName === '') return { error: vendorRequiredMessage };
  const costText = String(cost ?? '').trim();
  return {
    outsourced,
    vendor: vendorName === '' ? undefined : vendorName,
    costMinor: costText === '' ? 0 : rupeesToMinor(costText),
  };
}
