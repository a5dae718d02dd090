// The customer suggestions of the intake form's name field.

const shortestSearch = 2;

// The text to ask the back end with, or null when the trimmed name is too short to search for.
export function suggestionSearchTerm(name) {
  const term = name.trim();
  return [...term].length >= shortestSearch ? term : null;
}

// What a suggestion shows and puts into the field: "Name — phone".
export const suggestionValue = (customer) => `${customer.name} — ${customer.phone}`;

// The customer whose suggestion the field holds exactly, as choosing it from the list puts it there; null for
// none.
export const chosenCustomer = (customers, text) =>
  customers.find((customer) => suggestionValue(customer) === text) ?? null;

// The first customer, in list order, whose suggestion or name is exactly the field's text; null for none.
export const suggestedCustomer = (customers, text) =>
  customers.find((customer) => suggestionValue(customer) === text || customer.name === text) ?? null;

// The intake fields a chosen customer fills; what the customer lacks is emptied.
export const customerFields = (customer) => ({
  customerName: customer.name,
  phone: customer.phone,
  email: customer.email ?? '',
  address: customer.address ?? '',
});
