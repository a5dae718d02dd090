// Opens one job in the job detail dialog: the one way every job row, list and search result of the page
// opens a job. The dialog is not built yet, so for now a job opens nothing; its screen fills this function.
export function openJobDetail(jobId) {
  void jobId;
}
