import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  chosenCustomer,
  customerFields,
  suggestedCustomer,
  suggestionSearchTerm,
  suggestionValue,
} from '../../../frontend/screens/jobs/new-job/customer-suggestions.js';

const ravi = { id: 1, name: 'Ravi', phone: '111', email: null, address: null, gstin: null, placeOfSupply: null };
const raviKumar = {
  id: 2,
  name: 'Ravi Kumar',
  phone: '222',
  email: 'r@k.in',
  address: 'Kochi',
  gstin: null,
  placeOfSupply: null,
};
const otherRavi = { ...ravi, id: 3, phone: '333' };

test('a name asks for suggestions from two characters on, trimmed', () => {
  const cases = [
    ['', null],
    ['r', null],
    ['  r  ', null],
    ['ra', 'ra'],
    ['  Ravi ', 'Ravi'],
    // Two characters outside the basic plane are two characters, not four.
    ['😀😀', '😀😀'],
    ['😀', null],
  ];
  for (const [name, term] of cases) assert.equal(suggestionSearchTerm(name), term, JSON.stringify(name));
});

test('the field text picks the first customer whose suggestion or name it is exactly', () => {
  const customers = [raviKumar, ravi, otherRavi];
  assert.equal(suggestionValue(raviKumar), 'Ravi Kumar — 222');
  const cases = [
    ['Ravi Kumar — 222', raviKumar],
    ['Ravi — 333', otherRavi],
    ['Ravi', ravi],
    ['ravi', null],
    ['Ravi ', null],
    ['Ravi Kumar — 2', null],
  ];
  for (const [text, customer] of cases) assert.equal(suggestedCustomer(customers, text), customer, text);
});

test('only a suggestion’s own text counts as choosing it while the name is typed', () => {
  const customers = [raviKumar, ravi];
  assert.equal(chosenCustomer(customers, 'Ravi — 111'), ravi);
  assert.equal(chosenCustomer(customers, 'Ravi'), null);
  assert.equal(chosenCustomer(customers, 'Ravi Kumar'), null);
});

test('a chosen customer fills name, phone, email and address, emptying what it lacks', () => {
  assert.deepEqual(customerFields(raviKumar), {
    customerName: 'Ravi Kumar',
    phone: '222',
    email: 'r@k.in',
    address: 'Kochi',
  });
  assert.deepEqual(customerFields(ravi), { customerName: 'Ravi', phone: '111', email: '', address: '' });
});
