/*
  Adds the shop-floor server's card locks (table BLOQUEIO_CHAVE, one row per lock key,
  and its clean-up row '#LIMPEZA') to a factory database made before they existed, in the
  shape db/schema.sql gives a new database. The server creates the same itself when it
  attaches, unless CRIAR-TABELA-BLOQUEIO=N: this script is for a database administrator
  who wants to apply it by hand.

  A database that has the slot table of earlier versions (BLOQUEIO_FICHA) keeps it: the
  new table is made beside it. Servers of the earlier version lock slots of the old table
  and no longer exclude a server of this one from the same card: upgrade every server that
  shares the database together.

  Safe to run more than once and while servers are running:
    isql-fb -q -ch WIN1252 -bail -i db/upgrade-card-locks.sql host/port:/path/factory.fdb
*/

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'BLOQUEIO_CHAVE')) THEN
    EXECUTE STATEMENT 'CREATE TABLE BLOQUEIO_CHAVE (CHAVE_BC VARCHAR(60) NOT NULL, '
                      || 'USADA_BC TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL, '
                      || 'CONSTRAINT PK_BLOQUEIO_CHAVE PRIMARY KEY (CHAVE_BC))';
END^

SET TERM ; ^
COMMIT;

SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM BLOQUEIO_CHAVE WHERE CHAVE_BC = '#LIMPEZA')) THEN
    INSERT INTO BLOQUEIO_CHAVE (CHAVE_BC, USADA_BC)
    VALUES ('#LIMPEZA', TIMESTAMP '2000-01-01 00:00:00');
END^

SET TERM ; ^
COMMIT;
