// What the registration screen takes from its form: the request it sends and the print-header preview.
// Kept free of the page so the rules can be checked on their own.

// The application icon among the embedded page files; the build serves it under this fixed name.
export const appIconAddress = '/assets/icon-CMCKcnEX.ico';

// The request of the form's texts, sent as typed (the back end judges blanks). Optional texts and the logo
// are left out when there are none. The owner account is added by `api.registerOwner`, and the GST fields
// beside it from the form's GST choice.
export function registrationRequest(values, logoData) {
  const request = { ownerName: values.ownerName, firmName: values.firmName };
  if (values.tagline) request.tagline = values.tagline;
  request.address = values.address;
  request.phone = values.phone;
  if (values.email) request.email = values.email;
  if (logoData) request.logoData = logoData;
  return request;
}

// The texts of the print-header preview, with a stand-in for each empty field but the tagline.
export function previewTexts(values) {
  return {
    'preview-firm': values.firmName || 'Name of Firm',
    'preview-tagline': values.tagline,
    'preview-address': values.address || 'Business address',
    'preview-phone': values.phone || 'Phone number',
  };
}
