/** The Zentrova platform's public home page, opened by the activity bar's bottom button. */
export const PLATFORM_HOME_URL = "https://zentrova.com";
