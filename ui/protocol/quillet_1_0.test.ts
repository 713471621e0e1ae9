import { describe, expect, it } from 'vitest';
import type { Method, Operation } from './apiDocument';
import { apiSchemas } from './apiSchemas';
import { getPayloadLength } from './fieldWidth';
import { replyFields, requestFields } from './operationFields';
import { quillet_1_0 } from './quillet_1_0';

function operationsInOrder(): { key: string; operation: Operation }[] {
  return Object.entries(quillet_1_0.paths).flatMap(([path, item]) =>
    Object.entries(item).map(([method, operation]) => ({ key: `${method} ${path}`, operation: operation! })),
  );
}

describe('the quillet-1.0 command table', () => {
  it('is registered under quillet_1_0 and names itself', () => {
    expect(apiSchemas.quillet_1_0).toBe(quillet_1_0);
    expect(quillet_1_0.openapi).toBe('3.0.0');
    expect(quillet_1_0.info).toEqual({ title: 'Quillet', version: 'quillet-1.0', description: 'First' });
  });

  it('lists 19 operations in table order, code 18 between 12 and 13', () => {
    const codes = operationsInOrder().map(({ key, operation }) => [key, operation['x-command-bit']]);
    expect(codes).toEqual([
      ['get /time', 0],
      ['post /time', 1],
      ['get /config', 2],
      ['post /config', 3],
      ['get /whois', 4],
      ['get /cpr', 5],
      ['get /state', 6],
      ['post /state', 7],
      ['get /bat', 8],
      ['get /fac-reset', 9],
      ['get /store-reset', 10],
      ['get /store-meta', 11],
      ['get /record', 12],
      ['delete /record', 18],
      ['get /shutdown', 13],
      ['post /sensor-reading', 14],
      ['get /emergency-dump', 15],
      ['post /calibrate-device', 16],
      ['post /enter-dfu', 17],
    ]);
  });

  it('uses each code 0..18 exactly once', () => {
    const codes = operationsInOrder().map(({ operation }) => operation['x-command-bit']);
    expect([...codes].sort((a, b) => a - b)).toEqual(Array.from({ length: 19 }, (_, code) => code));
  });

  it('declares the request and reply payload widths of every operation', () => {
    const widths = Object.fromEntries(
      operationsInOrder().map(({ key, operation }) => {
        const request = requestFields(operation);
        const reply = replyFields(operation);
        return [key, [request && getPayloadLength(request), reply && getPayloadLength(reply)]];
      }),
    );
    // [request bytes, reply bytes per packet]; undefined where no fields are declared.
    expect(widths).toEqual({
      'get /time': [undefined, 8],
      'post /time': [8, undefined],
      'get /config': [1, 28],
      'post /config': [17, undefined],
      'get /whois': [undefined, 14],
      'get /cpr': [undefined, undefined],
      'get /state': [undefined, 1],
      'post /state': [1, undefined],
      'get /bat': [undefined, 8],
      'get /fac-reset': [undefined, undefined],
      'get /store-reset': [undefined, undefined],
      'get /store-meta': [undefined, 61],
      'get /record': [31, 61],
      'delete /record': [61, undefined],
      'get /shutdown': [undefined, undefined],
      'post /sensor-reading': [2, 4],
      'get /emergency-dump': [undefined, 61],
      'post /calibrate-device': [undefined, undefined],
      'post /enter-dfu': [undefined, undefined],
    });
  });

  it('keeps wire order where it matters', () => {
    const config = quillet_1_0.paths['/config'];
    expect(Object.keys(requestFields(config.post!)!)).toEqual(['page', 'name']);
    expect(Object.keys(replyFields(config.get!)!)).toEqual([
      'page',
      'name',
      'lfsError',
      'spiErrors',
      'syncedTime',
      'usingGlobalTime',
    ]);
    expect(Object.keys(replyFields(quillet_1_0.paths['/whois'].get!)!)).toEqual([
      'deviceSerial',
      'hardwareId',
      'firmwareId',
    ]);
    expect(Object.keys(requestFields(quillet_1_0.paths['/sensor-reading'].post!)!)).toEqual(['sensor', 'axis']);
  });

  it('answers every operation with "Successful operation"', () => {
    for (const { operation } of operationsInOrder()) {
      expect(operation.responses['200'].description).toBe('Successful operation');
    }
  });

  it('offers only the listed methods on a path', () => {
    const methods = (path: string): Method[] => Object.keys(quillet_1_0.paths[path]) as Method[];
    expect(methods('/record')).toEqual(['get', 'delete']);
    expect(methods('/cpr')).toEqual(['get']);
  });

  it('catalogues the named field sets in order', () => {
    const schemas = quillet_1_0.components.schemas;
    expect(Object.keys(schemas)).toEqual([
      'TSYNC',
      'CONFIG',
      'DEVICE_INFO',
      'STATE',
      'STORE_META',
      'STORE_RECORD',
      'EMERGENCY_DUMP',
    ]);
    expect(getPayloadLength(schemas.CONFIG.properties)).toBe(61);
    expect(getPayloadLength(schemas.DEVICE_INFO.properties)).toBe(14);
  });
});
