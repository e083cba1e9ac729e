/** Characters as a person counts them, not UTF-16 code units. */
export function characterCount(text: string): number {
  return Array.from(text).length;
}

// Reset instructions go only to an address of some length; shorter ones leave the button off.
const RESET_EMAIL_MIN = 12;

export function canSendResetInstructions(email: string): boolean {
  return characterCount(email) >= RESET_EMAIL_MIN;
}

/** Sign-up needs every field and two equal passwords; no minimum length applies. */
export function signupInputOk(email: string, password: string, repeated: string): boolean {
  return email !== "" && password !== "" && repeated !== "" && password === repeated;
}

const PASSWORD_MIN = 6;

/** The first failing check of the new-password form, in the order the form reports them. */
export function setPasswordProblem(token: string, password: string, repeated: string): string | undefined {
  if (token === "") return "Please input token from email.";
  if (characterCount(password) < PASSWORD_MIN) return "Password minimum 6 characters.";
  if (password !== repeated) return "Repeated password doesn't match.";
  return undefined;
}
