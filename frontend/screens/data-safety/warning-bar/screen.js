import './warning-bar.css';
import { registerScreen } from '../../../app/registry.js';
import { hasShellBridge, listen } from '../../../bridge/bridge.js';

export const dataSafetyWarningEvent = 'zarn-data-safety-warning';

// Shows every data-safety warning of the back end over whatever page is on show; a new warning replaces the
// previous one. Outside the desktop shell there is nothing to listen to.
function dataSafetyWarningBar() {
  if (!hasShellBridge()) return;
  listen(dataSafetyWarningEvent, (event) => showWarning(String(event.payload))).catch(() => {});
}

function showWarning(message) {
  let bar = document.getElementById('data-safety-warning');
  if (!bar) {
    bar = document.createElement('aside');
    bar.id = 'data-safety-warning';
    bar.setAttribute('role', 'alert');
    document.body.append(bar);
  }
  const text = document.createElement('span');
  text.textContent = message;
  const dismiss = document.createElement('button');
  dismiss.type = 'button';
  dismiss.textContent = 'Dismiss';
  dismiss.addEventListener('click', () => bar.remove());
  bar.replaceChildren(text, dismiss);
}

registerScreen({ install: dataSafetyWarningBar });
