const htmlEscapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#039;' };

// Every value from the user or the database goes through this before it becomes markup.
export function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (character) => htmlEscapes[character]);
}

// A badge for a value of one of the fixed value sets (job status, priority, payment status). The value also
// names the badge's colour class; a restored or older database may hold anything there, so only the
// characters a class name of these sets can have are kept in the attribute.
export function statusBadge(value) {
  const text = String(value ?? '');
  const colourClass = text.replace(/[^A-Za-z0-9_-]/g, '');
  const classes = colourClass ? `badge ${colourClass}` : 'badge';
  return `<span class="${classes}">${escapeHtml(text.replace('_', ' '))}</span>`;
}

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
