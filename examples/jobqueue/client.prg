* The job queue's client: sends the jobs 1 to COUNT to the worker, prints each answer as it
* comes back and stops once all are in. When no worker has accepted the connection within WAIT
* seconds (default 60), it says so and stops. An answer that comes twice (the worker was
* killed while it handled that job) is counted, not printed again.
* Usage: qvrun client.prg FOLDER COUNT [WAIT]
#include "qv.ch"

STATIC jobs, wait, sent := .F., answered := 0, twice := 0, seen

FUNCTION MAIN(folder, count, seconds)
jobs := VAL(count)
wait := IIF(seconds == NIL, 60, VAL(seconds))
seen := ARRAY(jobs)
AFILL(seen, .F.)
DECLARE_SERVER(folder, "Client", "Master")
DECLARE_LINK("Worker")
RUN_SERVER()
IF answered < jobs
  ? "no worker accepted within", LTRIM(STR(wait)), "seconds"
ELSEIF twice > 0
  ? "stopped;", twice, "answers came twice"
ELSE
  ? "stopped"
ENDIF
RETURN NIL

FUNCTION TICK
LOCAL i, answer, job
IF !sent
  sent := .T.
  OPEN_LINK()
  FOR i := 1 TO jobs
    QV_CSD(LTRIM(STR(i)))
  NEXT
  // The jobs wait in the table for the worker; nobody accepting them in time ends the run.
  IF !QV_CWACC(wait)
    QV_SHUTDOWN()
    RETURN NIL
  ENDIF
ENDIF
FOR EACH answer IN ARRIVED()
  job := VAL(answer)
  IF seen[job]
    twice++
  ELSE
    seen[job] := .T.
    ? answer
    answered++
  ENDIF
NEXT
IF answered == jobs
  QV_CDISCONNECT()
  QV_SHUTDOWN()
ENDIF
RETURN NIL

// DECLARE_SERVER, DECLARE_LINK, OPEN_LINK, RUN_SERVER and ARRIVED: shared with the worker.
#include "jobqueue.ch"
