import { logoSizeLimit } from '../../../domain/image-source.js';

// The logo picker of the registration form. A chosen file is read as a data URL and shown in the print-header
// preview; a refusal is told through `tell(text)`. `chosen()` gives the data URL of the newest file read, or
// empty text before one is.
export function attachLogoPicker(form, tell) {
  const input = form.querySelector('#business-logo');
  const preview = form.querySelector('.preview-header');
  let chosen = '';
  let latestRead = 0;

  input.addEventListener('change', () => {
    const file = input.files?.[0];
    if (!file) return;
    if (file.size > logoSizeLimit) {
      tell('Please choose a logo smaller than 1 MB.');
      return;
    }
    // Reads finish in any order; only the newest choice may become the logo.
    const read = ++latestRead;
    const reader = new FileReader();
    reader.addEventListener('load', () => {
      if (read !== latestRead) return;
      chosen = reader.result;
      showLogo(preview, chosen);
    });
    reader.readAsDataURL(file);
  });

  return { chosen: () => chosen };
}

function showLogo(preview, dataUrl) {
  const image = document.createElement('img');
  image.className = 'preview-logo';
  image.alt = 'Business logo preview';
  image.src = dataUrl;
  preview.querySelector('.preview-logo-placeholder, .preview-logo').replaceWith(image);
}
