#pragma once

// Stored timestamps are UTC texts as CURRENT_TIMESTAMP writes them, while every sheet prints the computer's
// local calendar date of its moment: a document or a job counts on that local day wherever a day or a
// period is asked for, or it falls into another day (and month) than its sheet shows for the hours between
// local midnight and UTC midnight.

// The local calendar date ("2026-12-01") of a stored UTC timestamp column; null for a text that is no time.
// A macro so that it joins the literal text of a fixed statement.
#define ORVO_LOCAL_DAY_SQL(column) "date(" column ", 'localtime')"
