// Image sources that reach printed sheets and the dock come from settings, and a restored database may hold
// anything there. Only a base64 data URL of a PNG, JPEG or WebP image is shown; anything else counts as no
// image at all.
const imageDataUrl = /^data:image\/(?:png|jpeg|webp);base64,[A-Za-z0-9+/]*={0,2}$/;

export function imageSource(value) {
  return typeof value === 'string' && imageDataUrl.test(value) ? value : '';
}
