import { ApiClient } from './ApiClient';

// The UI's one protocol client.
export const deviceApi = new ApiClient('quillet_1_0');
