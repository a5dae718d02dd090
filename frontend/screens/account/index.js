// The screens that come before the application frame.
export { showLogin } from './login.js';
export { showRegistration } from './registration.js';
