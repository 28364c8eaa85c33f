// The master-data records that draw a new key as the highest stored plus
// one: when another writer takes that key between the reading and the
// INSERT, the save reads again and takes the next free key; a second
// collision goes on up.
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UComplementoProduto.h"
#include "domain/masterdata/UEventoColaborador.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UGrupoProduto.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UMovimentoLote.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "foundation/UUsuario.h"
#include "tests/support/ChaveTomada.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The return type hides the concrete class, so the shared helper can keep the services alive
// without knowing what they are. shared_ptr<void> still runs the right destructor, because
// make_shared stored it when the object was built.
std::shared_ptr<void> servicos() { return std::make_shared<TestSupport::StartupServices>(); }

// Each case gives a label, the table, its key column, the column list and values of the rival row,
// a condition that finds that row, and a lambda that saves a new record and returns its key. The
// rival's key is written as NEW.<key>, so it always equals the one the save is about to insert.
// The saved records never carry the rival's marker, which keeps the two rows apart.
const std::vector<TestSupport::TNovaChave> Casos = {
    {"supplier", "TPagFornecedor", "IdFornecedor", "IdFornecedor, Nome", "NEW.IdFornecedor, 'TOMADA'",
     "Nome = 'TOMADA'",
     [] {
         // The key is read from the object after Save(), not from the table, so the case also
         // covers the record being told its final key when the first one was lost.
         auto f = TFornecedor::Create();
         f->Nome = "NOVO";
         f->Save();
         return int(f->IdFornecedor);
     }},
    {"collaborator event", "TDRHEventoFolha", "IdEvento", "IdEvento, Descricao", "NEW.IdEvento, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto e = TEventoColaborador::Create();
         e->Descricao = "NOVO";
         e->Save();
         return int(e->IdEvento);
     }},
    {"ICMS group", "TEstTributacao", "IdTributacao", "IdTributacao, Descricao", "NEW.IdTributacao, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto g = TGrupoICMS::Create();
         g->Descricao = "NOVO";
         g->Save();
         return int(g->IdTributacao);
     }},
    {"fiscal operation", "TEstNatureza", "IdNatureza", "IdNatureza, Descricao", "NEW.IdNatureza, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto n = TNaturezaOperacao::Create();
         n->Descricao = "NOVO";
         n->Save();
         return int(n->IdNatureza);
     }},
    {"operation type", "TEstTipoOperacao", "IdOperacao", "IdOperacao, Descricao", "NEW.IdOperacao, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto t = TTipoDeOperacao::Create();
         t->Descricao = "NOVO";
         t->Save();
         return int(t->IdOperacao);
     }},
    {"product complement", "TFdsComplemento", "IdComplemento", "IdComplemento, Descricao",
     "NEW.IdComplemento, 'TOMADA'", "Descricao = 'TOMADA'",
     [] {
         auto c = TComplementoProduto::Create();
         c->Descricao = "NOVO";
         c->Save();
         return int(c->IdComplemento);
     }},
    {"batch movement", "TEstProdutoMovimentoLote", "IdMovimentoLote", "Empresa, IdMovimentoLote, Origem",
     "NEW.Empresa, NEW.IdMovimentoLote, 'TMD'", "Origem = 'TMD'",
     [] {
         // A movement is built from a batch, so this case needs a TLote first. Its rival row
         // copies Empresa from NEW as well as the key, and is marked in Origem because that is the
         // text column this case fills.
         TLote lote;
         lote.Lote = "L1";
         auto m = TMovimentoLote::CreateDoLote(lote);
         m->IdProduto = 10;
         m->Qtde = -3;
         m->Save();
         return int(m->IdMovimentoLote);
     }},
    {"product group", "TEstGrupo", "IdGrupo", "IdGrupo, Descricao", "NEW.IdGrupo, 'TOMADA'", "Descricao = 'TOMADA'",
     [] {
         auto g = TGrupoProduto::Create();
         g->Descricao = "NOVO";
         g->Finalidade = 3;
         g->Save();
         return int(g->IdGrupo);
     }},
    {"city", "TGerCidade", "IdCidade", "IdCidade, Nome", "NEW.IdCidade, 'TOMADA'", "Nome = 'TOMADA'",
     [] {
         auto c = TCidade::Create();
         c->Nome = "NOVA";
         c->UF = "MT";
         c->Save();
         return int(c->IdCidade);
     }},
    {"user", "TGerUsuario", "IdUsuario", "IdUsuario, Nome", "NEW.IdUsuario, 'TOMADA'", "Nome = 'TOMADA'",
     [] {
         auto u = TUsuario::Create("NOVO");
         u->Save();
         return u->IdUsuario;
     }},
};

}  // namespace

// The number is how many collisions to stage. With 5 as the highest key stored, the save draws 6,
// loses it and settles on 7.
TEST(NovasChavesCadastros, AKeyTakenMeanwhileIsDrawnAgainOnce) { TestSupport::ConfereNovaChave(Casos, 1, servicos); }

// Two collisions in a row show that the retry is not limited to one: from 5, both 6 and 7 are lost
// and 8 is kept.
TEST(NovasChavesCadastros, ASecondCollisionGoesOnUp) { TestSupport::ConfereNovaChave(Casos, 2, servicos); }
