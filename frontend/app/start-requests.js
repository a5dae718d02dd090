// The start-up's two commands, asked as the page's script begins (main.js imports this first): the back end
// answers them while the rest of the script loads, and start-up takes the replies once it has.
import { askStartUp } from './startup.js';

export const startReplies = askStartUp();
