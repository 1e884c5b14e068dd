// The one module that knows how the page reaches the host: POST requests to /api/<route> on the
// page's own origin. A failed request always becomes an Error carrying readable text.

const jsonHeaders = { 'Content-Type': 'application/json' };
const bytesHeaders = { 'Content-Type': 'application/octet-stream' };

// Sends a JSON body to a route ("settings/load") and answers the parsed JSON reply.
export async function callHost<T = unknown>(route: string, body: unknown = {}): Promise<T> {
  const response = await post(route, jsonHeaders, JSON.stringify(body));
  return parseAnswer<T>(route, await response.text());
}

// Sends a JSON body to a route whose reply is raw bytes (a document, a file).
export async function callHostBytes(route: string, body: unknown = {}): Promise<Uint8Array> {
  const response = await post(route, jsonHeaders, JSON.stringify(body));
  return new Uint8Array(await response.arrayBuffer());
}

// Sends raw bytes as the body (route may carry a query) and answers the parsed JSON reply.
export async function postBytes<T = unknown>(route: string, bytes: Uint8Array): Promise<T> {
  const response = await post(route, bytesHeaders, bytes as Uint8Array<ArrayBuffer>);
  return parseAnswer<T>(route, await response.text());
}

async function post(route: string, headers: Record<string, string>, body: BodyInit): Promise<Response> {
  let response: Response;
  try {
    response = await fetch(`/api/${route}`, { method: 'POST', headers, body });
  } catch (error) {
    const reason = error instanceof Error && error.message ? `: ${error.message}` : '';
    throw new Error(`the program did not answer ${routeName(route)}${reason}`);
  }
  if (!response.ok) {
    throw new Error(await failureText(route, response));
  }
  return response;
}

// The host answers failures as {"error": text}; anything else still gets a readable text.
async function failureText(route: string, response: Response): Promise<string> {
  const text = await response.text().catch(() => '');
  try {
    const answer: unknown = JSON.parse(text);
    if (answer !== null && typeof answer === 'object' && 'error' in answer) {
      const message = (answer as { error: unknown }).error;
      if (typeof message === 'string' && message.trim() !== '') {
        return message;
      }
    }
  } catch {
    // Not JSON: fall through to the status text.
  }
  const status = response.statusText ? `${response.status} ${response.statusText}` : `${response.status}`;
  return `${routeName(route)} failed with status ${status}`;
}

function parseAnswer<T>(route: string, text: string): T {
  try {
    return JSON.parse(text) as T;
  } catch {
    throw new Error(`unreadable answer from ${routeName(route)}`);
  }
}

function routeName(route: string): string {
  return `/api/${route.split('?')[0]}`;
}
