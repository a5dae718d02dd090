// The WhatsApp update for one job: the customer's number and a prepared message, which the user may edit,
// and the job card as a PDF to attach by hand in the chat that opens.

import { chatNumber } from '../../../domain/chat-number.js';
import { defaultJobCardLayoutJson, parseLayout, renderJobCardLayout, shareOnWhatsApp } from '../../../print/index.js';
import { copyToClipboard } from '../../../ui/clipboard.js';
import { html, setMarkup } from '../../../ui/markup.js';
import { showNotice } from '../../../ui/notices.js';
import { typingSaved } from '../../../ui/unsaved-input.js';
import { errorText } from '../job-detail/busy.js';
import { settingsOrNotice } from '../shop-settings.js';
import { jobCardFileName, jobUpdateMessage } from './job-message.js';

// The job card as a WhatsApp PDF prints on A5 landscape whatever paper the stored document names.
function jobCardSheet(job, settings) {
  const stored = settings.custom_print_job_a5;
  const text = stored && parseLayout(stored) ? stored : defaultJobCardLayoutJson;
  const holder = document.createElement('div');
  setMarkup(holder, renderJobCardLayout(text, job, settings));
  return holder.querySelector('.custom-print-sheet');
}

function dialogMarkup(job, message) {
  return html`<div class="whatsapp-modal" role="dialog" aria-label="Send through WhatsApp">
  <div class="whatsapp-head">
    <div><p class="eyebrow">CUSTOMER UPDATE</p><h2>Send through WhatsApp</h2></div>
    <button type="button" class="icon-button" aria-label="Close">×</button>
  </div>
  <form class="whatsapp-form modal-body">
    <label>WhatsApp number<input name="phone" type="tel" inputmode="tel" required value="${job.phone ?? ''}"></label>
    <label>Message<textarea name="message" rows="10" required>${message}</textarea></label>
    <div class="whatsapp-note"><strong>PDF will be prepared</strong><span>The PDF folder and WhatsApp chat will open for manual attachment.</span></div>
    <div class="actions">
      <button type="submit" class="button whatsapp-button">WhatsApp</button>
      <button type="button" class="button secondary" id="copy-whatsapp-message">Copy message</button>
    </div>
  </form>
</div>`;
}

export async function openJobWhatsAppDialog(job) {
  const settings = await settingsOrNotice();
  if (!settings) return;
  const backdrop = document.createElement('div');
  backdrop.className = 'modal-backdrop';
  setMarkup(backdrop, dialogMarkup(job, jobUpdateMessage(job, settings)));
  document.body.append(backdrop);

  const form = backdrop.querySelector('form');
  const close = () => backdrop.remove();
  backdrop.querySelector('.icon-button').addEventListener('click', close);
  backdrop.addEventListener('click', (event) => {
    if (event.target === backdrop) close();
  });
  backdrop.querySelector('#copy-whatsapp-message').addEventListener('click', async () => {
    try {
      await copyToClipboard(form.elements.message.value);
      showNotice('WhatsApp message copied.');
    } catch (error) {
      showNotice(errorText(error), 'error');
    }
  });
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const button = form.querySelector("button[type='submit']");
    const message = form.elements.message.value.trim();
    // The button stays disabled while a PDF is prepared. Without digits the share refuses the number; a
    // message of blanks sends nothing.
    if (button.disabled || (chatNumber(form.elements.phone.value) !== '' && message === '')) return;
    const sent = await shareOnWhatsApp(
      jobCardFileName(job),
      jobCardSheet(job, settings),
      'A5 landscape',
      form.elements.phone.value,
      message,
      button,
    );
    // What was typed has gone to the customer: closing the dialog loses nothing.
    if (sent) typingSaved(form);
  });
}
