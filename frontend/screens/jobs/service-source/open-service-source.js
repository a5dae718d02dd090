// Opens the dialog that sets a job's service source for one service report row, then awaits `refresh` after a
// successful save. The Reports page opens it; its dialog fills this function, and until then it opens nothing.
export function openServiceSourceDialog(row, refresh) {
  void row;
  void refresh;
}
