const htmlEscapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#039;' };

// Every value from the user or the database goes through this before it becomes markup.
export function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (character) => htmlEscapes[character]);
}
