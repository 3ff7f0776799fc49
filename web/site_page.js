// The site's page: the page, and its keeping for use without a network.
import './page.js';
import './offline.js';
