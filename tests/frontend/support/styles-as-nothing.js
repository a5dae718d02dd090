// Lets node import the page's modules that import their style sheets, as the bundler does: a style sheet
// imported from a module is an empty module here. Loaded with `node --import` before the tests.
import { register } from 'node:module';

register('./styles-as-nothing-hooks.js', import.meta.url);
