// Opens the Add sale page for a job shown in the job detail dialog: the sale of that job, or the edit of its
// invoice when it has one. The one way the job screens reach the sale screen; until that screen is built it
// opens nothing, and its screen fills this function.
export function openAddSaleForJob(job) {
  void job;
}

// Opens "Add Outsourced Work to Invoice" for a job and its outsourced-work records, which leads to Add sale with
// the service line. The sale screen fills this function; until then it opens nothing.
export function openOutsourceInvoiceReview(job, records) {
  void job;
  void records;
}
