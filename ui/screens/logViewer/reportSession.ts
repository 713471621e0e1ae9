// The report fields as the user filled them in: kept while the app runs, for every report of
// the session, whichever log it is made from; empty at start.
import { writable } from 'svelte/store';
import { emptyReportFields, type ReportFields } from '../../logviewer/reportFields';

export const reportFields = writable<ReportFields>({ ...emptyReportFields });
