// What the registration screen shares with the other areas' screens: the largest logo a business may keep.
export { logoSizeLimit } from './registration-form.js';
