// Page id to page function. Each screen adds its page here; a page without its screen yet shows the
// frame around an empty view.
export const routes = {};
