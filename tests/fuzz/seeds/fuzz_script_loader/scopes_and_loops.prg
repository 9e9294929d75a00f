#define LIMIT 3
#ifndef NOTHING
STATIC total := 0
#endif
FUNCTION Main
  LOCAL i, a := {}, b := {|x| x + i}
  PRIVATE p := 1
  PUBLIC q
  FOR i := 1 TO LIMIT STEP 1
    AADD(a, EVAL(b, i))
    total += i
  NEXT
  FOR EACH x IN a
    ?? x, ''
  NEXT
  DO CASE
  CASE i == 4
    ? 'four'
  OTHERWISE
    ? 'other'
  ENDCASE
  SWITCH i
  CASE 4
    ?? 'a'
  CASE 5
    ? 'b'
    EXIT
  OTHERWISE
    ? 'c'
  ENDSWITCH
  BEGIN SEQUENCE
    i := i + ; /* continued */
         1
    BREAK i
  RECOVER USING e
    ? e, --i, i -= 1, i *= 2, i /= 2
  END SEQUENCE
  BEGIN SEQUENCE
    ? 1 + 'a'
  RECOVER USING e
    ? e[1], e[7]
  END
  x = 5
  DO Helper WITH x
RETURN NIL

STATIC FUNCTION Helper(n)
  STATIC calls := 0
  calls++
RETURN {|| n + calls}
