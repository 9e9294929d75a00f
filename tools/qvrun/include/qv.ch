// qv.ch: names for the runtime's numbers, so that scripts say what they mean. qvrun finds it in
// share/qvrun/include beside its own folder (bin/../share/qvrun/include). Each value is that of
// the runtime's C++ constant; tests/tools/examples_test.cpp holds the two together.

#ifndef QV_CH
#define QV_CH

// --- Declaration modes -------------------------------------------------------------------------
// QV_FLAG: what QV_NEWATOM, QV_NEWSHELL, QV_NEWSUBSHELL and QV_NEWVAR make.
#define QV_MODE_DATA                1   // the server's atoms, shells, subshells and variables
#define QV_MODE_VESSEL_CONTENTS     2   // atoms added to the newest vessel
#define QV_MODE_DATA_CLOSED         4   // nothing: the names only name channel or connection places
// QV_FLAG2: what QV_NEWVESSEL and the data declarations add to.
#define QV_MODE_VESSELS             1
#define QV_MODE_REACTIONS           2   // items of the newest reaction
#define QV_MODE_REACTIONS_CLOSED    3
// QV_FLAG3: the section that circuit, veto, channel and connection declarations go to.
#define QV_MODE_NO_SECTION          1
#define QV_MODE_CIRCUITS            2
#define QV_MODE_VETOS               3   // vetos and channels
#define QV_MODE_CONNECTIONS         4

// --- Storage levels, as texts for QV_SVSL (QV_GVSL answers the number) -------------------------
#define QV_LEVEL_MEMORY             "1"  // partners in this process are called directly
#define QV_LEVEL_SHARED             "2"  // messages go through the tables of a shared folder
#define QV_LEVEL_SOCKETS            "3"  // as shared, with the socket layer

// --- Servers: QV_SERVERS[n][field] ------------------------------------------------------------
#define QV_ACTIVE_SERVER            QV_SERVERS[QV_AS]  // the record of the server at work
#define QV_SERVER_NAME              1
#define QV_SERVER_TYPE              2
#define QV_SERVER_EIGENVALUE        3
#define QV_SERVER_ATOM_COUNT        4
#define QV_SERVER_SHELL_COUNT       5
#define QV_SERVER_SUBSHELL_COUNT    6
#define QV_SERVER_ELECTRON_COUNT    7
#define QV_SERVER_VESSEL_COUNT      8
#define QV_SERVER_REACTION_COUNT    9
#define QV_SERVER_CIRCUIT_COUNT     10
#define QV_SERVER_BRANCH_COUNT      11
#define QV_SERVER_RESISTANCE_COUNT  12
#define QV_SERVER_VETO_COUNT        13
#define QV_SERVER_CHANNEL_COUNT     14
#define QV_SERVER_CONNECTION_COUNT  15
#define QV_SERVER_SHUTDOWN          16  // .T. once QV_SHUTDOWN() asked the fire loop to stop
#define QV_SERVER_RESTART           17
#define QV_SERVER_DIRECTION         18
#define QV_SERVER_WORK_CIRCUIT      19
#define QV_SERVER_WORK_BRANCH       20
#define QV_SERVER_INPUT_CHANNEL     21
#define QV_SERVER_ACCEPTED          22
#define QV_SERVER_RECEIVE_VETO      23
#define QV_SERVER_SEND_VETO         24
#define QV_SERVER_ARRIVAL           25  // a QV_ARRIVAL_ value
#define QV_SERVER_LAST_VETO         26
#define QV_SERVER_RECORDS_EXAMINED  27  // message table records read so far
#define QV_SERVER_HANDLED_RECORD    28
#define QV_SERVER_OPEN_CONNECTIONS  29  // array of the connection numbers held open
#define QV_SERVER_CURRENT_CONNECTION 30
#define QV_SERVER_FIRST_POLL        31
#define QV_SERVER_START_RESISTANCE  32
#define QV_SERVER_CLASS_COUNT       33
#define QV_SERVER_OBJECT_COUNT      34
#define QV_SERVER_WITH_OBJECT_NAME  35
#define QV_SERVER_WITH_OBJECT_ID    36
#define QV_SERVER_METHOD_RUNNING    37
#define QV_SERVER_THIS_OBJECT       38

// What reached a server's receive veto (QV_SERVER_ARRIVAL; QV_RTCON, QV_RTSD, QV_RTSV ask).
#define QV_ARRIVAL_CONNECT          1
#define QV_ARRIVAL_DATA             2
#define QV_ARRIVAL_VETO             3

// What QV_SERTYPE answers for the server's type name.
#define QV_TYPE_OTHER               0
#define QV_TYPE_PROCEDURE           1
#define QV_TYPE_CLASS               2
#define QV_TYPE_SLAVE               3
#define QV_TYPE_MASTER              4
#define QV_TYPE_NETWORK             5
#define QV_TYPE_CONNECTION          6
#define QV_TYPE_DATA                7
#define QV_TYPE_CODE                8
#define QV_TYPE_VETO                9
#define QV_TYPE_SUPER_DATA          10
#define QV_TYPE_SUPER_CODE          11
#define QV_TYPE_SUPER_VETO          12
#define QV_TYPE_VELMORA             13

// --- Circuits: QV_CIRCUITS, QV_BRANCHES, QV_RES (branch resistances), QV_RESISTANCES, QV_IDLE --
#define QV_CIRCUIT_SERVER           1
#define QV_CIRCUIT_ID               2
#define QV_CIRCUIT_NAME             3
#define QV_CIRCUIT_MAIN_RESISTANCE  4
#define QV_CIRCUIT_SWITCH           5   // "ON" or "OFF"

#define QV_BRANCH_SERVER            1
#define QV_BRANCH_CIRCUIT           2
#define QV_BRANCH_ID                3
#define QV_BRANCH_NAME              4
#define QV_BRANCH_PARALLEL          5
#define QV_BRANCH_SWITCH            6   // "ON" or "OFF"

#define QV_RES_SERVER               1
#define QV_RES_CIRCUIT              2
#define QV_RES_BRANCH               3
#define QV_RES_ID                   4
#define QV_RES_NAME                 5

#define QV_RESISTANCE_SERVER        1
#define QV_RESISTANCE_CALL          2   // the call text QV_NEWR was given
#define QV_RESISTANCE_ADDRESS       3

#define QV_IDLE_SERVER              1
#define QV_IDLE_ADDRESS             2

// Step maps: QV_ESRES, QV_ESGOAL and QV_ESSTEP.
#define QV_STEP_ADDRESS             1
#define QV_ESRES_BASE_LINE          2
#define QV_ESGOAL_NAME              2
#define QV_ESSTEP_NAME              2
#define QV_ESSTEP_FIRST_LINE        3
#define QV_ESSTEP_LAST_LINE         4

// --- Vetos, channels, connections: QV_VETOS, QV_CHANNELS, QV_CONNECTIONS ------------------------
#define QV_VETO_SERVER              1
#define QV_VETO_ID                  2
#define QV_VETO_NAME                3
#define QV_VETO_TYPE                4
#define QV_VETO_CIRCUIT             5
#define QV_VETO_BRANCH              6
#define QV_VETO_RESISTANCE          7

#define QV_CHANNEL_SERVER           1
#define QV_CHANNEL_ID               2
#define QV_CHANNEL_NAME             3
#define QV_CHANNEL_TYPE             4
#define QV_CHANNEL_ATOM             5
#define QV_CHANNEL_SHELL            6
#define QV_CHANNEL_SUBSHELL         7

#define QV_CONNECTION_SERVER        1
#define QV_CONNECTION_ID            2
#define QV_CONNECTION_NAME          3
#define QV_CONNECTION_TYPE          4
#define QV_CONNECTION_HANDLE_ATOM   9   // the four names QV_SCC looks for
#define QV_CONNECTION_HANDLE_SHELL  10
#define QV_CONNECTION_HANDLE_SUBSHELL 11
#define QV_CONNECTION_HANDLE_VARIABLE 12
#define QV_CONNECTION_PARTNERS      13  // array of the names QV_CONSERVER gave

// QV_CONSET(name, setting) slots of the newest connection; atom, shell and subshell are also
// what QV_NEWATOM, QV_NEWSHELL and QV_NEWSUBSHELL set in the connection section.
#define QV_CONSET_ATOM              5
#define QV_CONSET_SHELL             6
#define QV_CONSET_SUBSHELL          7
#define QV_CONSET_VARIABLE          8

// --- Data store: QV_ATOMS, QV_SHELLS, QV_SUBSHELLS, QV_VARS (electrons) --------------------------
#define QV_ATOM_SERVER              1
#define QV_ATOM_ID                  2
#define QV_ATOM_NAME                3

#define QV_SHELL_SERVER             1
#define QV_SHELL_ATOM               2
#define QV_SHELL_ID                 3
#define QV_SHELL_NAME               4

#define QV_SUBSHELL_SERVER          1
#define QV_SUBSHELL_ATOM            2
#define QV_SUBSHELL_SHELL           3
#define QV_SUBSHELL_ID              4
#define QV_SUBSHELL_NAME            5

#define QV_VAR_SERVER               1
#define QV_VAR_ATOM                 2
#define QV_VAR_SHELL                3
#define QV_VAR_SUBSHELL             4
#define QV_VAR_ID                   5
#define QV_VAR_KIND                 6   // a QV_KIND_ value
#define QV_VAR_NAME                 7
#define QV_VAR_VALUE                8

// Electron kinds: QV_NEWVAR's second argument.
#define QV_KIND_VARIABLE            1
#define QV_KIND_DATABLOCK           2
#define QV_KIND_REFERENCE           3

// The name of every data block a partner sent (QV_VAR_NAME), and the value of a variable
// declared without one.
#define QV_DATA_BLOCK               "DATA_BLOCK"
#define QV_NULL_VALUE               "NULL"

// --- Vessels and reactions: QV_VESSELS, QV_VSATOMS, QV_REACTIONS, QV_RITEMS ----------------------
#define QV_VESSEL_SERVER            1
#define QV_VESSEL_ID                2
#define QV_VESSEL_NAME              3

#define QV_VSATOM_SERVER            1
#define QV_VSATOM_VESSEL            2
#define QV_VSATOM_NAME              3

#define QV_REACTION_SERVER          1
#define QV_REACTION_ID              2
#define QV_REACTION_NAME            3

#define QV_RITEM_SERVER             1
#define QV_RITEM_REACTION           2
#define QV_RITEM_KIND               3   // a QV_ITEM_ value
#define QV_RITEM_NAME               4

#define QV_ITEM_VESSEL              1
#define QV_ITEM_ATOM                2
#define QV_ITEM_SHELL               3
#define QV_ITEM_SUBSHELL            4

// --- Objects: QV_CLASSES, QV_OBJECTS, an object's members, a reference to an object -------------
#define QV_CLASS_SERVER             1
#define QV_CLASS_ID                 2
#define QV_CLASS_NAME               3
#define QV_CLASS_PARENT             4
#define QV_CLASS_ATTRIBUTES         5
#define QV_CLASS_METHODS            6

#define QV_OBJECT_SERVER            1
#define QV_OBJECT_ID                2
#define QV_OBJECT_NAME              3
#define QV_OBJECT_CLASS_NAME        4
#define QV_OBJECT_CLASS_ID          5
#define QV_OBJECT_MEMBERS           6

#define QV_MEMBER_NAME              1
#define QV_MEMBER_TYPE              2
#define QV_MEMBER_WIDTH             3
#define QV_MEMBER_VALUE             4

#define QV_OBJREF_TAG               1   // "OBJECT"
#define QV_OBJREF_ID                2

// --- Virtual data files: QV_VDFSA, QV_AREAS, the open file's fields (QV_SYSMEM_VDF_FIELDS) ------
#define QV_VDF_FILE                 1
#define QV_VDF_DETAILS_ATOM         2
#define QV_VDF_DETAILS_SHELL        3
#define QV_VDF_DETAILS_SUBSHELL     4
#define QV_VDF_DATA_ATOM            5
#define QV_VDF_DATA_SHELL           6
#define QV_VDF_DATA_SUBSHELL        7

#define QV_AREA_NUMBER              1
#define QV_AREA_FILE                2

#define QV_FIELD_NAME               1
#define QV_FIELD_TYPE               2
#define QV_FIELD_WIDTH              3

// --- Networks and system lists: QV_NETS, a network's members, QV_SSSYS entries, QV_SAP -----------
#define QV_NET_NAME                 1
#define QV_NET_TYPE                 2
#define QV_NET_MEMBERS              3

#define QV_NETMEMBER_NAME           1
#define QV_NETMEMBER_TYPE           2
#define QV_NETMEMBER_EIGENVALUE     3

#define QV_SYSTEM_ADDRESS           1
#define QV_SYSTEM_SERVER_TYPE       2
#define QV_SYSTEM_NETWORK           3
#define QV_SYSTEM_SERVER            4

#define QV_SAP_SERVER               1   // an access point, as QV_DSAP declares it
#define QV_SAP_ADDRESS              2
#define QV_SAP_PORT                 3

// --- System memory: QV_SYSMEM[slot] -------------------------------------------------------------
#define QV_SYSMEM_SELECTED_ATOM     1
#define QV_SYSMEM_SELECTED_SHELL    2
#define QV_SYSMEM_SELECTED_SUBSHELL 3
#define QV_SYSMEM_DOMAIN            4
#define QV_SYSMEM_DOMAIN_CURSOR     5
#define QV_SYSMEM_OPEN_ELECTRON_LIST 6
#define QV_SYSMEM_OPEN_VDF_NAME     7
#define QV_SYSMEM_NEXT_AREA         8
#define QV_SYSMEM_VDF_FIELDS        9
#define QV_SYSMEM_VDF_FIELD_ATOM    10
#define QV_SYSMEM_VDF_FIELD_SHELL   11
#define QV_SYSMEM_VDF_FIELD_SUBSHELL 12
#define QV_SYSMEM_VDF_RECORD        13
#define QV_SYSMEM_VDF_RECORD_COUNT  14
#define QV_SYSMEM_VDF_RECORD_ATOM   15
#define QV_SYSMEM_VDF_RECORD_SHELL  16
#define QV_SYSMEM_VDF_RECORD_SUBSHELL 17
#define QV_SYSMEM_SEARCH_RESULT     18
#define QV_SYSMEM_SEARCH_CONDITION  19
#define QV_SYSMEM_FIRE_CIRCUIT      20
#define QV_SYSMEM_FIRE_BRANCH       21
#define QV_SYSMEM_FIRE_RESISTANCE   22
#define QV_SYSMEM_CURRENT_CONNECTION 23 // the QV_CONNECTIONS row QV_SCC chose
#define QV_SYSMEM_PARTNERS          24
#define QV_SYSMEM_SENDER_NAME       25
#define QV_SYSMEM_SENDER_TYPE       26
#define QV_SYSMEM_SENDER_EIGENVALUE 27
#define QV_SYSMEM_STORAGE_LEVEL     28
#define QV_SYSMEM_STORAGE_PATH      29
#define QV_SYSMEM_SYSTEM_EVENTS_ON  30
#define QV_SYSMEM_NETWORK_TYPE      31
#define QV_SYSMEM_CURRENT_NETWORK   32
#define QV_SYSMEM_HANDLER_ANSWER    33
#define QV_SYSMEM_PENDING_DATA      34
#define QV_SYSMEM_PENDING_CODE      35
#define QV_SYSMEM_PENDING_VETO      36
#define QV_SYSMEM_PENDING_SYSTEM    37
#define QV_SYSMEM_SAVED_TABLE       38
#define QV_SYSMEM_SAVED_RECORD      39
#define QV_SYSMEM_EXCHANGE_OPEN     40
#define QV_SYSMEM_EXCHANGE_ALIAS    41
#define QV_SYSMEM_EXCHANGE_RUNNING  42
#define QV_SYSMEM_SOCKET_LAYER      43
#define QV_SYSMEM_ACCESS_POINT_BOUND 44
#define QV_SYSMEM_VESSEL_ATOMS      45
#define QV_SYSMEM_VESSEL_CURSOR     46
#define QV_SYSMEM_REACTION_VESSELS  47
#define QV_SYSMEM_REACTION_ATOMS    48
#define QV_SYSMEM_REACTION_SHELLS   49
#define QV_SYSMEM_REACTION_SUBSHELLS 50
#define QV_SYSMEM_REACTION_VESSEL_CURSOR 51
#define QV_SYSMEM_REACTION_ATOM_CURSOR 52
#define QV_SYSMEM_REACTION_SHELL_CURSOR 53
#define QV_SYSMEM_REACTION_SUBSHELL_CURSOR 54

// --- Errors: the value RECOVER USING receives is an array of these fields -------------------------
#define ERR_GENCODE                 1   // an ERR_GEN_ value
#define ERR_OSCODE                  2
#define ERR_CANDEFAULT              3
#define ERR_SEVERITY                4
#define ERR_SUBSYSTEM               5   // "BASE", ...
#define ERR_SUBCODE                 6
#define ERR_DESCRIPTION             7
#define ERR_FILENAME                8
#define ERR_OPERATION               9

// Generic error codes (ERR_GENCODE).
#define ERR_GEN_ARGUMENT            1
#define ERR_GEN_BOUND               2
#define ERR_GEN_STRING_OVERFLOW     3
#define ERR_GEN_ZERO_DIVISION       5
#define ERR_GEN_MEMORY              11  // out of memory
#define ERR_GEN_NO_FUNCTION         12  // no such function or variable
#define ERR_GEN_SYNTAX              15
#define ERR_GEN_OPEN                21
#define ERR_GEN_APPEND_LOCK         40  // a send that could not lock the message table

// The severity of the runtime's own errors, and the system code of a file another holds.
#define ERR_SEVERITY_ERROR          2
#define ERR_OS_SHARING_VIOLATION    32

#endif
