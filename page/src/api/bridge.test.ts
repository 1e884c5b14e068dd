// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { callHost, callHostBytes, postBytes } from './bridge';

function stubFetch(answer: () => Promise<Response>) {
  const fetchStub = vi.fn((_url: string, _init: RequestInit) => answer());
  vi.stubGlobal('fetch', fetchStub);
  return fetchStub;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('callHost', () => {
  it('posts the JSON body to /api/<route> and answers the parsed reply', async () => {
    const fetchStub = stubFetch(async () => new Response('{"name":"crown_pred_ann_2024-03-05.json"}'));
    const answer = await callHost<{ name: string }>('submissions/save', { template: 'crown_pred' });
    expect(answer).toEqual({ name: 'crown_pred_ann_2024-03-05.json' });
    const [url, init] = fetchStub.mock.calls[0];
    expect(url).toBe('/api/submissions/save');
    expect(init.method).toBe('POST');
    expect(init.headers).toEqual({ 'Content-Type': 'application/json' });
    expect(init.body).toBe('{"template":"crown_pred"}');
  });

  it('sends an empty object when no body is given', async () => {
    const fetchStub = stubFetch(async () => new Response('[]'));
    await callHost('submissions/list');
    expect(fetchStub.mock.calls[0][1].body).toBe('{}');
  });

  it('fails with readable text when a successful answer is not JSON', async () => {
    stubFetch(async () => new Response('<html>'));
    await expect(callHost('settings/load')).rejects.toThrow('unreadable answer from /api/settings/load');
  });
});

describe('failures', () => {
  const cases: { label: string; answer: () => Promise<Response>; text: string }[] = [
    {
      label: 'the host error text',
      answer: async () => new Response('{"error":"submissions/x.json: No such file or directory"}', { status: 404 }),
      text: 'submissions/x.json: No such file or directory',
    },
    {
      label: 'status and reason when the answer is not JSON',
      answer: async () => new Response('not found', { status: 404, statusText: 'Not Found' }),
      text: '/api/submissions/load failed with status 404 Not Found',
    },
    {
      label: 'the status alone without a reason',
      answer: async () => new Response('', { status: 500 }),
      text: '/api/submissions/load failed with status 500',
    },
    {
      label: 'the status when the error member is empty',
      answer: async () => new Response('{"error":""}', { status: 400 }),
      text: '/api/submissions/load failed with status 400',
    },
    {
      label: 'the status when the error member is not text',
      answer: async () => new Response('{"error":{"code":3}}', { status: 400 }),
      text: '/api/submissions/load failed with status 400',
    },
    {
      label: 'the status when the answer is JSON null',
      answer: async () => new Response('null', { status: 502 }),
      text: '/api/submissions/load failed with status 502',
    },
    {
      label: 'the reason when the request itself fails',
      answer: async () => {
        throw new TypeError('Load failed');
      },
      text: 'the program did not answer /api/submissions/load: Load failed',
    },
  ];

  it.each(cases)('callHost reports $label', async ({ answer, text }) => {
    stubFetch(answer);
    const failure = callHost('submissions/load', { name: 'x.json' });
    await expect(failure).rejects.toBeInstanceOf(Error);
    await expect(failure).rejects.toThrow(text);
  });

  it.each(cases)('callHostBytes reports $label', async ({ answer, text }) => {
    stubFetch(answer);
    await expect(callHostBytes('submissions/load', {})).rejects.toThrow(text);
  });

  it('postBytes names the route without its query', async () => {
    stubFetch(async () => new Response('', { status: 500 }));
    await expect(postBytes('files/write?path=a.odt', new Uint8Array([1]))).rejects.toThrow(
      '/api/files/write failed with status 500',
    );
  });
});

describe('bytes', () => {
  it('callHostBytes answers the raw bytes of the reply', async () => {
    stubFetch(async () => new Response(new Uint8Array([0x50, 0x4b, 0x03, 0x04, 0x00, 0xff])));
    const bytes = await callHostBytes('documents/generate', { template: 'crown_pred' });
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect([...bytes]).toEqual([0x50, 0x4b, 0x03, 0x04, 0x00, 0xff]);
  });

  it('postBytes sends the bytes unchanged and answers the JSON reply', async () => {
    const fetchStub = stubFetch(async () => new Response('{}'));
    const bytes = new Uint8Array([0, 1, 2, 255]);
    await expect(postBytes('files/write?path=a.odt', bytes)).resolves.toEqual({});
    const [url, init] = fetchStub.mock.calls[0];
    expect(url).toBe('/api/files/write?path=a.odt');
    expect(init.headers).toEqual({ 'Content-Type': 'application/octet-stream' });
    expect(init.body).toBe(bytes);
  });
});
