// The print preview both job printouts open in: a toolbar over the sheet, and the page rule the sheet prints
// on. Print prints only this overlay's pages (the page's print rules); Close removes it.

import { html, setMarkup } from '../../../ui/markup.js';

// controls: extra toolbar markup (the paper choice) placed before the buttons; beforePrint: run as Print is
// pressed, before the print starts (the page rule of a sheet measured as it prints).
export function openPrintPreview({ title, line, controls = '', beforePrint = () => {} }) {
  const overlay = document.createElement('div');
  overlay.className = 'print-preview-overlay';
  setMarkup(
    overlay,
    html`<div class="print-toolbar" role="toolbar" aria-label="${title}">
      <div class="print-toolbar-title"><strong>${title}</strong><small class="print-preview-line">${line}</small></div>
      ${controls}
      <div class="print-toolbar-actions">
        <button type="button" class="button secondary" id="close-print">Close</button>
        <button type="button" class="button" id="print-preview">Print</button>
      </div>
    </div>
    <div class="workspace-print-pages"></div>
    <style class="dynamic-page-size"></style>`,
  );
  overlay.querySelector('#close-print').addEventListener('click', () => overlay.remove());
  overlay.querySelector('#print-preview').addEventListener('click', () => {
    beforePrint();
    window.print();
  });
  document.body.append(overlay);
  return {
    overlay,
    pages: overlay.querySelector('.workspace-print-pages'),
    setLine: (text) => (overlay.querySelector('.print-preview-line').textContent = text),
    setPageRule: (rule) => (overlay.querySelector('.dynamic-page-size').textContent = rule),
  };
}
