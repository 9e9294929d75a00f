* The set-up both programs of the job queue share: a server at storage level 2 whose partners'
* data blocks arrive in its input channel, and a fire loop that calls the program's TICK().
#include "qv.ch"

* Declares the server NAME of type TYPE, meeting its partners in the folder PATH.
PROCEDURE DECLARE_SERVER(path, name, type)
QV_SVSL(QV_LEVEL_SHARED)
QV_SVSP(path)
QV_NEWSERVER(name, type, "")
QV_FLAG := QV_MODE_DATA
QV_FLAG2 := QV_MODE_VESSELS
DECLARE_INBOX()
QV_FLAG := QV_MODE_DATA_CLOSED
QV_FLAG3 := QV_MODE_VETOS
QV_NEWVETO("Receive")
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS("Receive")
QV_NEWCHANNEL("Input")
DECLARE_INBOX()
QV_FLAG3 := QV_MODE_NO_SECTION
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ACCEPT_ALL()", "Circuits\Vetos\In\Receive")
RETURN NIL

* In the data section this makes the place Inbox\Data\Blocks; after a channel, it names it.
PROCEDURE DECLARE_INBOX
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
RETURN NIL

* Declares the connection to the server PARTNER that OPEN_LINK opens.
PROCEDURE DECLARE_LINK(partner)
QV_FLAG3 := QV_MODE_CONNECTIONS
QV_NEWCONNECTION("Link")
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_CONSET("Link", QV_CONSET_VARIABLE)
QV_CONSERVER(partner)
QV_FLAG3 := QV_MODE_NO_SECTION
RETURN NIL

* Connects to the partner: QV_CSD sends to it from now on.
PROCEDURE OPEN_LINK
QV_SCC("Handle", "Handle", "Handle", "Link")
QV_CCONNECT()
RETURN NIL

* Calls TICK() over and over, each time after reading the next message, until QV_SHUTDOWN().
PROCEDURE RUN_SERVER
QV_FLAG3 := QV_MODE_CIRCUITS
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := QV_MODE_NO_SECTION
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
RETURN NIL

* Every connect request is accepted.
FUNCTION ACCEPT_ALL
IF QV_RTCON()
  QV_ACCCON()
ENDIF
RETURN NIL

* The data blocks that reached this server since the last call, oldest first. They are taken
* out of the input channel as they are read, so a program that runs for days keeps its memory flat.
FUNCTION ARRIVED
LOCAL blocks := {}, pos
IF QV_OPCH("Input")
  FOR EACH pos IN QV_SYSMEM[QV_SYSMEM_DOMAIN]
    IF QV_VARS[pos][QV_VAR_NAME] == QV_DATA_BLOCK
      AADD(blocks, QV_VARS[pos][QV_VAR_VALUE])
    ENDIF
  NEXT
  QV_CLEARCH()
ENDIF
RETURN blocks
