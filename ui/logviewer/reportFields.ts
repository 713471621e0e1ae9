// The fields a user fills in on a flight report: who flew what, and notes.
export const reportFieldNames = ['Student', 'Class', 'Rocket', 'Notes'] as const;
export type ReportFieldName = (typeof reportFieldNames)[number];
export type ReportFields = Record<ReportFieldName, string>;

export const emptyReportFields: ReportFields = { Student: '', Class: '', Rocket: '', Notes: '' };
