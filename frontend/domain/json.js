// Whether a parsed JSON value is an object (not null, not a list).
export const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// The array a JSON text holds, or an empty list for anything else.
export function parseJsonArray(text) {
  if (typeof text !== 'string') return [];
  try {
    const value = JSON.parse(text);
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}
