import type { ApiDocument } from './apiDocument';

// The Quillet device command table. The protocol client is driven entirely by
// this document: adding a device command means adding an operation here.
export const quillet_1_0: ApiDocument = {
  openapi: '3.0.0',
  info: {
    title: 'Quillet',
    version: 'quillet-1.0',
    description: 'First',
  },
  paths: {
    '/time': {
      get: {
        summary: 'System time in ms',
        description: 'Returns the system time in ms',
        'x-command-bit': 0,
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    time: { type: 'integer', format: 'uint64', description: 'Epoch time in ms' },
                  },
                },
              },
            },
          },
        },
      },
      post: {
        summary: 'System time in ms',
        description: 'Returns the system time in ms',
        'x-command-bit': 1,
        requestBody: {
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  time: { type: 'integer', format: 'uint64', description: 'Epoch time in ms' },
                },
              },
            },
          },
        },
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/config': {
      get: {
        summary: 'Get the configuration for the device',
        description: 'Returns the current device configuration info. Note that the response may be paged',
        'x-command-bit': 2,
        requestBody: {
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  page: { type: 'integer', format: 'uint8', description: 'Page number' },
                },
              },
            },
          },
        },
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    page: { type: 'integer', format: 'uint8', description: 'Page number' },
                    name: { type: 'string', length: 16, description: 'The friendly name of the device' },
                    lfsError: { type: 'integer', format: 'uint8', description: 'file system error code' },
                    spiErrors: { type: 'integer', format: 'uint8', description: 'All other sensor errors' },
                    syncedTime: { type: 'integer', format: 'uint64', description: 'Current system time' },
                    usingGlobalTime: {
                      type: 'integer',
                      format: 'uint8',
                      description: 'Whether the system is using global time or not',
                    },
                  },
                },
              },
            },
          },
        },
      },
      post: {
        summary: 'Set the configuration for the device',
        description: 'Sets the configuration for the device. Note that the configuration may be paged',
        'x-command-bit': 3,
        requestBody: {
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  page: { type: 'integer', format: 'uint8', description: 'Page number' },
                  name: { type: 'string', length: 16, description: 'The friendly name of the device' },
                },
              },
            },
          },
        },
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/whois': {
      get: {
        summary: 'Who is this device',
        description: 'Returns the device information',
        'x-command-bit': 4,
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    deviceSerial: { type: 'string', length: 10, description: 'Device serial number' },
                    hardwareId: { type: 'integer', format: 'uint16', description: 'Hardware ID' },
                    firmwareId: { type: 'integer', format: 'uint16', description: 'Firmware version' },
                  },
                },
              },
            },
          },
        },
      },
    },
    '/cpr': {
      get: {
        summary: 'Check if the device is alive',
        description: 'Returns if the device is alive',
        'x-command-bit': 5,
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/state': {
      get: {
        summary: 'Get the state of the device',
        description: 'Returns the state of the device',
        'x-command-bit': 6,
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    state: { type: 'integer', format: 'uint8', description: 'State of the device' },
                  },
                },
              },
            },
          },
        },
      },
      post: {
        summary: 'Set the state of the device',
        description: 'Sets the state of the device',
        'x-command-bit': 7,
        requestBody: {
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  state: { type: 'integer', format: 'uint8', description: 'State of the device' },
                },
              },
            },
          },
        },
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/bat': {
      get: {
        summary: 'Get the battery and charge line voltage',
        description: 'Returns the battery level and input charge (USB) in volts',
        'x-command-bit': 8,
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    batteryLevel: { type: 'integer', format: 'uint32', description: 'Battery level in volts' },
                    chargeLevel: { type: 'integer', format: 'uint32', description: 'Charge level in volts' },
                  },
                },
              },
            },
          },
        },
      },
    },
    '/fac-reset': {
      get: {
        summary: 'Factory reset',
        description: 'Resets the device to factory settings',
        'x-command-bit': 9,
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/store-reset': {
      get: {
        summary: 'Store reset',
        description: 'Resets the device store',
        'x-command-bit': 10,
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/store-meta': {
      get: {
        summary: 'Get the store metadata',
        description: 'Returns the store metadata',
        'x-command-bit': 11,
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    files: { type: 'string', length: 61, description: 'File List and Size (Bytes)' },
                  },
                },
              },
            },
          },
        },
      },
    },
    '/record': {
      get: {
        summary: 'Get a store record',
        description: 'Returns a store record. This will stream back the file contents in packets',
        'x-command-bit': 12,
        requestBody: {
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  filename: { type: 'string', length: 31, description: 'Record name' },
                },
              },
            },
          },
        },
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    record: { type: 'string', length: 61, description: 'Record data' },
                  },
                },
              },
            },
          },
        },
      },
      delete: {
        summary: 'Delete a store record',
        description: 'Deletes a store record',
        'x-command-bit': 18,
        requestBody: {
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  filename: { type: 'string', length: 61, description: 'Record name' },
                },
              },
            },
          },
        },
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/shutdown': {
      get: {
        summary: 'Shutdown the device',
        description: 'Shuts down the device',
        'x-command-bit': 13,
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/sensor-reading': {
      post: {
        summary: 'Get a sensor reading',
        description: 'Returns a sensor reading',
        'x-command-bit': 14,
        requestBody: {
          content: {
            'application/json': {
              schema: {
                type: 'object',
                properties: {
                  sensor: { type: 'integer', format: 'uint8', description: 'Sensor number' },
                  axis: { type: 'integer', format: 'uint8', description: 'Axis number' },
                },
              },
            },
          },
        },
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    reading: { type: 'integer', format: 'uint32', description: 'Sensor reading' },
                  },
                },
              },
            },
          },
        },
      },
    },
    '/emergency-dump': {
      get: {
        summary: 'Emergency dump',
        description: 'Dumps the device data in case of an emergency',
        'x-command-bit': 15,
        responses: {
          '200': {
            description: 'Successful operation',
            content: {
              'application/json': {
                schema: {
                  type: 'object',
                  properties: {
                    record: { type: 'string', length: 61, description: 'Record data' },
                  },
                },
              },
            },
          },
        },
      },
    },
    '/calibrate-device': {
      post: {
        summary: 'Calibrate the device',
        description: 'Calibrates the device',
        'x-command-bit': 16,
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
    '/enter-dfu': {
      post: {
        summary: 'Enter DFU',
        description: 'Enter DFU',
        'x-command-bit': 17,
        responses: {
          '200': { description: 'Successful operation' },
        },
      },
    },
  },
  components: {
    schemas: {
      TSYNC: {
        type: 'object',
        properties: {
          time: { type: 'integer', format: 'uint64', description: 'Epoch time in ms' },
        },
      },
      CONFIG: {
        type: 'object',
        properties: {
          page: { type: 'integer', format: 'uint8', description: 'Page number' },
          pageData: { type: 'string', length: 60, description: 'Configuration data' },
        },
      },
      DEVICE_INFO: {
        type: 'object',
        properties: {
          deviceSerial: { type: 'string', length: 10, description: 'Device serial number' },
          hardwareId: { type: 'integer', format: 'uint16', description: 'Hardware ID' },
          firmwareId: { type: 'integer', format: 'uint16', description: 'Firmware version' },
        },
      },
      STATE: {
        type: 'object',
        properties: {
          state: { type: 'integer', format: 'uint8', description: 'State of the device' },
        },
      },
      STORE_META: {
        type: 'object',
        properties: {
          files: { type: 'string', length: 61, description: 'File List and Size (Bytes)' },
        },
      },
      STORE_RECORD: {
        type: 'object',
        properties: {
          record: { type: 'string', length: 61, description: 'Record data' },
        },
      },
      EMERGENCY_DUMP: {
        type: 'object',
        properties: {
          record: { type: 'string', length: 61, description: 'Record data' },
        },
      },
    },
  },
};
