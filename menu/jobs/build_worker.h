#pragma once
// The build worker: one thread that runs the editor's build jobs one after the other, in the order
// they were queued, for the whole program. Starting a build only hands a job over; the thread is
// made once (again after a stop) and then waits for work.
//
// At the end of the program StopBuildWorker cancels what is left and waits, within a bound, for
// the thread to end, so that no build still runs while the program's static objects are destroyed.
#include <chrono>

class CSWFExportContext;

namespace zentrix::menu {

// Hands the job to the worker (made when there is none): it is marked queued, then runs
// BuildThreadProc's steps, is marked posted and its end message posted, as one unit per job.
void QueueBuildJob(CSWFExportContext* job);

// Abandons (CSWFExportContext::Abandon) every queued and running job, so each ends soon with its
// end message, and waits up to `limit` for the worker to end. True when no worker is left (every
// job it had has been marked posted); false when it did not end in time: it is then still
// running, and the program must not destroy what its job uses (end it with std::_Exit).
bool StopBuildWorker(std::chrono::milliseconds limit);

// Jobs queued or running now (for tests and measurements).
int PendingBuildJobs();

}  // namespace zentrix::menu
