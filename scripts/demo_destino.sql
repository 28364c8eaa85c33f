/* What an installed ERP database holds beside its schema and the sample
   sources fall back on: the general product group and sub-group every
   product without one goes to, the cities the source systems name when a
   row has none, the mechanics' speciality of the sellers and the purchase
   operation imported purchase invoices are entered under. */
INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (1, 'GERAL', 1, 'REV');
INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL');
INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais)
VALUES (4001, 'SINOP', 'M', '78550000', 5107909, '66', 0, 'MT', 1058);
INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais)
VALUES (4002, 'ALTA FLORESTA', 'M', '78580000', 5100250, '66', 0, 'MT', 1058);
INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais)
VALUES (4003, 'SORRISO', 'M', '78890000', 5107925, '66', 0, 'MT', 1058);
INSERT INTO TVdaComissionadoTipo (especialidade_id, Descricao) VALUES (3, 'MECANICO');
INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, AtualizaCusto,
  AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (1, 'COMPRA', 'S', 'S', 'S', 'S', 'N');
