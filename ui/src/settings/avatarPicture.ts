// The account card's placeholder picture ships inside the page: a head and shoulders drawn
// in the page's greys. No picture is ever fetched from elsewhere.
const SILHOUETTE =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 40">' +
  '<rect width="40" height="40" fill="#374151"/>' +
  '<circle cx="20" cy="15" r="7" fill="#9ca3af"/>' +
  '<path d="M6 40c0-8 6-13 14-13s14 5 14 13z" fill="#9ca3af"/>' +
  "</svg>";

export const AVATAR_PICTURE = `data:image/svg+xml,${encodeURIComponent(SILHOUETTE)}`;
