// Image sources that reach printed sheets and the dock come from settings, and a restored database may hold
// anything there. Only a base64 data URL of a PNG, JPEG or WebP image is shown; anything else counts as no
// image at all.
const imageDataUrl = /^data:image\/(?:png|jpeg|webp);base64,[A-Za-z0-9+/]*={0,2}$/;

export function imageSource(value) {
  return typeof value === 'string' && imageDataUrl.test(value) ? value : '';
}

// The largest logo file a business may keep, in bytes, whether chosen at registration or on the Business
// Profile.
export const logoSizeLimit = 1_048_576;

const imageTypes = ['image/png', 'image/jpeg', 'image/webp'];
const imageTypesByExtension = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', webp: 'image/webp' };

// The image type of a chosen file ({name, type}) when it is one that may be stored, else null. The platform
// may give a file no type (WebP often); its extension then tells.
export function storableImageType(file) {
  const extension = /\.([A-Za-z0-9]+)$/.exec(file.name ?? '')?.[1].toLowerCase();
  const byExtension = Object.hasOwn(imageTypesByExtension, extension ?? '') ? imageTypesByExtension[extension] : null;
  const type = file.type || byExtension;
  return imageTypes.includes(type) ? type : null;
}
