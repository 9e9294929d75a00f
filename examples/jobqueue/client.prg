* The job queue's client: sends the jobs 1 to COUNT to the worker, prints each answer as it
* comes back and stops once all are in. Usage: qvrun client.prg FOLDER COUNT
#include "qv.ch"

STATIC jobs, sent := .F., answered := 0

FUNCTION MAIN(folder, count)
jobs := VAL(count)
DECLARE_SERVER(folder, "Client", "Master")
DECLARE_LINK("Worker")
RUN_SERVER()
? "stopped"
RETURN NIL

FUNCTION TICK
LOCAL i, answer
IF !sent
  sent := .T.
  OPEN_LINK()
  FOR i := 1 TO jobs
    QV_CSD(LTRIM(STR(i)))
  NEXT
ENDIF
FOR EACH answer IN ARRIVED()
  ? answer
  answered++
NEXT
IF answered == jobs
  QV_CDISCONNECT()
  QV_SHUTDOWN()
ENDIF
RETURN NIL

// DECLARE_SERVER, DECLARE_LINK, OPEN_LINK, RUN_SERVER and ARRIVED: shared with the worker.
#include "jobqueue.ch"
