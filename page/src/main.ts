import './styles/palette.css';
import './styles/frame.css';
import './styles/widgets.css';
import './styles/home.css';
import './styles/settings.css';
import { refreshBranding } from './frame/branding';
import { route } from './frame/router';
import { markAfterNextFrame, markStartup } from './frame/startup-trace';
import './forms';

markStartup('page script run');

// A failed settings read leaves the default brand; the page itself still renders.
async function start(): Promise<void> {
  try {
    await refreshBranding();
  } catch (error) {
    console.error('Could not load the practice settings:', error);
  }
  await route();
  markAfterNextFrame('home page rendered');
}

window.addEventListener('hashchange', () => {
  void route();
});

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', () => void start());
} else {
  void start();
}
