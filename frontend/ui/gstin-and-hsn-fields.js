import {
  cleanGstin,
  cleanHsn,
  gstinHint,
  gstinLength,
  gstinPattern,
  hsnHint,
  hsnPattern,
} from '../domain/gstin-and-hsn.js';

// What the user can type into GSTIN and HSN fields of any screen, by the field's name.

// The rule for a field, or null. GSTIN names match in any letter case.
function ruleFor(target) {
  if (!(target instanceof HTMLInputElement)) return null;
  if (target.name.toLowerCase().includes('gstin')) return gstinRule;
  if (target.name.includes('hsn')) return hsnRule;
  return null;
}

const gstinRule = {
  clean: cleanGstin,
  prepare(field) {
    field.maxLength = gstinLength;
    field.pattern = gstinPattern;
    field.title = gstinHint;
  },
};

const hsnRule = {
  clean: cleanHsn,
  prepare(field) {
    field.inputMode = 'numeric';
    field.pattern = hsnPattern;
    field.title = hsnHint;
  },
};

function applyOnInput(field, rule) {
  const cleaned = rule.clean(field.value);
  if (cleaned === field.value) return;
  // Keep the caret after the characters that stay, so typing in the middle of the text does not jump.
  const caret = field.selectionStart === null ? null : rule.clean(field.value.slice(0, field.selectionStart)).length;
  field.value = cleaned;
  if (caret !== null) field.setSelectionRange(caret, caret);
}

export function installInputRules() {
  document.addEventListener('focusin', (event) => ruleFor(event.target)?.prepare(event.target));
  document.addEventListener('input', (event) => {
    const rule = ruleFor(event.target);
    if (rule) applyOnInput(event.target, rule);
  });
}
