#pragma once

// Every invoice belongs to a job, so a direct sale or a converted estimate is billed on a placeholder job
// of its own. Job lists, job counts and the service report leave placeholder jobs out; reading one job by
// id and the revenue sums keep them.

#include <string_view>

namespace orvo::repositories::jobs {

// The device type billing gives a placeholder job.
inline constexpr std::string_view kPlaceholderDeviceType = "Direct Sale";

}  // namespace orvo::repositories::jobs

// An SQL condition, true for a job that is not a placeholder, for a query that names the jobs table `j`.
// A macro so that it joins the literal text of a fixed statement. SQLite's trim() and lower() touch only
// blanks and A-Z, so "  DIRECT sale " is a placeholder while "Direct  Sale" and "Direct-Sale" are ordinary.
#define ORVO_ORDINARY_JOB_SQL "lower(trim(coalesce(j.device_type, ''))) <> 'direct sale'"
