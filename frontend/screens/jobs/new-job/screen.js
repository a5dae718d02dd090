import './new-job.css';
import { renderShell } from '../../../app/frame.js';
import { registerScreen } from '../../../app/registry.js';
import { api } from '../../../bridge/api.js';
import { showFormMessage } from '../../../ui/form-message.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { lockSubmit } from '../../../ui/submit-lock.js';
import { openJobCardPrint } from '../job-card/index.js';
import { newJobRequest } from '../request-builders.js';
import { openJobWhatsAppDialog } from '../whatsapp/open-job-whatsapp.js';
import {
  chosenCustomer,
  customerFields,
  suggestedCustomer,
  suggestionSearchTerm,
  suggestionValue,
} from './customer-suggestions.js';

// The print and WhatsApp buttons wait for a saved job: they print or send the job read back after its save.
const newJobMarkup = html`<div class="form-layout new-job-layout">
  <form id="job-form" class="panel job-form">
    <div class="job-form-scroll">
      <div id="form-message" role="alert"></div>
      <div class="form-grid job-form-grid">
        <label>Customer name*<input name="customerName" autocomplete="off" list="customer-suggestions" required></label>
        <label>Phone number*<input name="phone" required></label>
        <label>Email<input name="email" type="email"></label>
        <label>Address<input name="address"></label>
      </div>
      <hr>
      <div class="job-form-section"><h3>Device &amp; service</h3><p>Record enough detail to identify the item at collection.</p></div>
      <div class="form-grid job-form-grid">
        <label>Device type*<input name="deviceType" placeholder="e.g. Laptop, Mobile" required></label>
        <label>Brand<input name="brand"></label>
        <label>Model<input name="model"></label>
        <label>Serial / IMEI<input name="serialNumber"></label>
        <label>Priority<select name="priority"><option value="normal">Normal</option><option value="high">High</option><option value="urgent">Urgent</option></select></label>
        <label>Estimated cost (₹)<input name="estimatedCost" type="number" min="0" step="0.01"></label>
        <label>Promised date<input name="promisedAt" type="date"></label>
      </div>
      <div class="new-job-intake-notes">
        <label>Reported issue*<textarea name="issueDescription" rows="4" placeholder="Describe the fault reported by the customer" required></textarea></label>
        <label>Accessories received<textarea name="accessories" rows="2" placeholder="Charger, bag, SIM…"></textarea></label>
        <label>Condition notes<textarea name="conditionNotes" rows="2" placeholder="Scratches, damage…"></textarea></label>
      </div>
    </div>
    <div class="actions job-form-actions">
      <button type="submit" class="button">Save service job</button>
      <button type="reset" class="button secondary">Clear</button>
      <button type="button" id="new-job-print" class="button secondary" disabled>Print job card</button>
      <button type="button" id="new-job-whatsapp" class="button whatsapp-button" disabled>WhatsApp</button>
    </div>
    <datalist id="customer-suggestions"></datalist>
  </form>
  <aside class="panel tip">
    <h3>Intake checklist</h3>
    <p>Confirm the phone number and device serial number before saving.</p>
    <p>Use the condition notes for visible damage and missing parts.</p>
  </aside>
</div>`;

const flashClass = 'required-field-flash';

// A field that stops the save flashes instead of showing the browser's bubble; the first one also takes the
// focus, which the bubble would have given it, so a field scrolled out of sight comes into view.
function flagInvalidFields(form, message) {
  form.addEventListener(
    'invalid',
    (event) => {
      event.preventDefault();
      const field = event.target;
      message.replaceChildren();
      field.classList.remove(flashClass);
      void field.offsetWidth; // a flash in progress starts again
      field.classList.add(flashClass);
      if (form.querySelector(':invalid') === field) field.focus();
    },
    true,
  );
  form.addEventListener('animationend', (event) => event.target.classList.remove(flashClass));
}

// Customers for the name field: all those added by hand at first, then those whose name holds what is typed.
// Choosing "Name — phone", or typing a customer's name exactly, fills the customer's fields.
function attachCustomerSuggestions(form) {
  const nameField = form.elements.namedItem('customerName');
  const list = document.getElementById('customer-suggestions');
  let suggestions = [];
  const show = (customers) => {
    suggestions = customers;
    setMarkup(
      list,
      customers.map((customer) => html`<option value="${suggestionValue(customer)}"></option>`),
    );
  };
  // Without suggestions the form still works; a failure says nothing.
  const ignore = () => {};

  const fill = (customer) => {
    for (const [name, value] of Object.entries(customerFields(customer))) form.elements.namedItem(name).value = value;
  };

  api.customers().then(show, ignore);
  nameField.addEventListener('input', () => {
    // Choosing from the list is an input: the browser tells the field's change only when it is left.
    const chosen = chosenCustomer(suggestions, nameField.value);
    if (chosen) {
      fill(chosen);
      return;
    }
    const term = suggestionSearchTerm(nameField.value);
    if (term !== null) api.searchCustomers(term).then(show, ignore);
  });
  nameField.addEventListener('click', () => {
    try {
      nameField.showPicker();
    } catch {
      // The browser may refuse to open the list; typing still shows it.
    }
  });
  nameField.addEventListener('change', () => {
    const customer = suggestedCustomer(suggestions, nameField.value);
    if (customer) fill(customer);
  });
}

// Creates the job, then reads it back for the print and WhatsApp buttons, which get it through `saved`. Once
// the job exists the form is emptied whatever the read-back does: keeping it would invite a second save and a
// second job card.
async function saveJob(form, message, saved) {
  let created;
  try {
    created = await api.createJob(newJobRequest([...new FormData(form)]));
  } catch (error) {
    showFormMessage(message, String(error));
    showNotice(String(error), 'error');
    return;
  }
  form.reset();
  let job;
  try {
    job = await api.jobDetail(created.id);
  } catch (error) {
    showFormMessage(message, `Job ${created.jobNumber} saved.`, 'success');
    showNotice(`Job ${created.jobNumber} was saved, but it could not be reloaded: ${String(error)}`, 'error');
    return;
  }
  saved(job);
  showFormMessage(message, `Job ${created.jobNumber} saved. You can print or send it now.`, 'success');
  showNotice(`Job ${created.jobNumber} saved successfully.`);
}

// Takes a device in for service as a new job card. Everything on the page is drawn afresh on each showing.
function showNewJob() {
  renderShell(newJobMarkup);
  const form = document.getElementById('job-form');
  const message = document.getElementById('form-message');
  flagInvalidFields(form, message);
  attachCustomerSuggestions(form);
  let savedJob = null;
  const printButton = document.getElementById('new-job-print');
  const whatsAppButton = document.getElementById('new-job-whatsapp');
  printButton.addEventListener('click', () => openJobCardPrint(savedJob));
  whatsAppButton.addEventListener('click', () => openJobWhatsAppDialog(savedJob));
  const saved = (job) => {
    savedJob = job;
    printButton.disabled = false;
    whatsAppButton.disabled = false;
  };
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const unlock = lockSubmit(form);
    if (!unlock) return;
    try {
      await saveJob(form, message, saved);
    } finally {
      unlock();
    }
  });
}

registerScreen({
  pages: [
    {
      id: 'new-job',
      title: 'New service job',
      show: showNewJob,
      dock: { icon: 'plus', label: 'New job', order: 20 },
    },
  ],
});
