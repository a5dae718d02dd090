// The screens that come before the shell frame. The account screens take these places.

export function showRegistration() {
  throw new Error('The registration screen is not part of this build yet');
}

export function showLogin() {
  throw new Error('The login screen is not part of this build yet');
}
