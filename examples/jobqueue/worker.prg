* The job queue's worker: answers every job (a number) with its square and stops once its
* clients have gone. It is a durable server: jobs sent while it was not running, or before it was
* started, wait for it, and after a crash it goes on where it stopped. Usage: qvrun worker.prg FOLDER
#include "qv.ch"

STATIC ready := .F., served := .F., handled := 0

FUNCTION MAIN(folder)
DECLARE_SERVER(folder, "Worker", "Slave")
QV_SVDURABLE(.T.)  // before its first poll: resume from the position saved in FOLDER
RUN_SERVER()
? "stopped after", handled, "jobs"
RETURN NIL

FUNCTION TICK
LOCAL job, connected := QV_ACTIVE_SERVER[QV_SERVER_OPEN_CONNECTIONS]
IF !ready
  ready := .T.
  ? "ready"
ENDIF
FOR EACH job IN ARRIVED()
  ? "job", job
  QV_CSD(job + " squared is " + LTRIM(STR(VAL(job) * VAL(job))))
  handled++
NEXT
served := served .OR. !EMPTY(connected)
IF served .AND. EMPTY(connected)
  QV_SHUTDOWN()
ENDIF
RETURN NIL

// DECLARE_SERVER, RUN_SERVER and ARRIVED: the set-up both programs share.
#include "jobqueue.ch"
