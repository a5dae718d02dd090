// The shop whose printed documents the print tests look at: a Kottayam mobile shop with its bank and UPI
// details (the invoices' own tests), and the same shop with every text as long as a real one's gets (the
// built-in layouts' fit).

export const shopSettings = {
  business_name: 'Sree Mobile Care',
  business_address: '14/227 Market Road, Near Bus Stand, Kottayam 686001',
  business_phone: '9447000000',
  bank_name: 'State Bank of India',
  bank_account_number: '67543219876',
  bank_ifsc: 'SBIN0070123',
  business_upi_id: 'sreemobile@okaxis',
};

export const longShopSettings = {
  business_name: 'Sree Mobile Care and Laptop Service Centre',
  business_tagline: 'Mobile, laptop and tablet repairs with genuine spare parts and warranty',
  business_address: '14/227 Market Road, Near Bus Stand, Kottayam 686',
  business_phone: '9447000000, 0481 2560000',
  business_email: 'service@sreemobilecare.example.in',
  business_gstin: '32ABCDE1234F1Z5',
  business_state: 'Kerala',
  bank_name: shopSettings.bank_name,
  bank_account_name: 'Sree Mobile Care and Laptop Service Centre',
  bank_account_number: '675432198765432',
  bank_ifsc: shopSettings.bank_ifsc,
  service_disclaimer:
    'Devices not collected within 30 days are disposed of. Data backup is the customer’s responsibility. ' +
    'Estimates may change after diagnosis. Warranty covers the recorded repair only.',
};
