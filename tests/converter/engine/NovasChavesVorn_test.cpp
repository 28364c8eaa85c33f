// The target records of the copy routines that draw a new key as the
// highest stored plus one: a key another writer took between the reading
// and the INSERT is drawn again once; a second collision goes on up.
#include "converter/engine/UClasseProdutoVorn.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "tests/support/ChaveTomada.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A shared_ptr<void> made this way still destroys the StartupServices object properly, so the
// helper can hold the services without knowing their type. The function itself is passed on, not a
// ready object.
std::shared_ptr<void> servicos() { return std::make_shared<TestSupport::StartupServices>(); }

// Each row gives a label, the table, its key column, the columns and values of the rival row, the
// condition that finds that row, and a save through the class concerned. The values take the key
// from NEW, so the rival claims the very key being inserted.
const std::vector<TestSupport::TNovaChave> Casos = {
    {"brand", "TEstMarca", "IdMarca", "IdMarca, Descricao", "NEW.IdMarca, 'TOMADA'", "Descricao = 'TOMADA'",
     [] {
         // The key is not set here, so the number returned after Save is the one Save drew.
         auto m = UMarcaVorn::TMarca::Create();
         m->Descricao = "NOVA";
         m->Save();
         return int(m->IdMarca);
     }},
    {"group", "TEstGrupo", "IdGrupo", "IdGrupo, Descricao", "NEW.IdGrupo, 'TOMADA'", "Descricao = 'TOMADA'",
     [] {
         auto g = UGrupoProdutoVorn::TGrupo::Create();
         g->Descricao = "NOVO";
         g->Save();
         return int(g->IdGrupo);
     }},
    {"sub-group", "TEstSubGrupo", "IdSubGrupo", "IdSubGrupo, Descricao", "NEW.IdSubGrupo, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto s = UGrupoProdutoVorn::TSubGrupo::Create();
         // Group 1 is the one inserted by the setup statement at the end of this row; the two
         // numbers must match.
         s->IdGrupo = 1;
         s->Descricao = "NOVO";
         s->Save();
         return int(s->IdSubGrupo);
     },
     "INSERT INTO TEstGrupo (IdGrupo, Descricao) VALUES (1, 'G');\n"},
    {"class", "TEstClasse", "IdClasse", "IdClasse, Descricao", "NEW.IdClasse, 'TOMADA'", "Descricao = 'TOMADA'",
     [] {
         auto c = UClasseProdutoVorn::TClasseProduto::Create();
         c->Descricao = "NOVA";
         c->Save();
         return int(c->IdClasse);
     }},
    {"supplier", "TPagFornecedor", "IdFornecedor", "IdFornecedor, Nome", "NEW.IdFornecedor, 'TOMADA'",
     "Nome = 'TOMADA'",
     [] {
         auto f = UFornecedorVorn::TFornecedorBase::Create();
         f->Nome = "NOVO";
         f->Save();
         return int(f->IdFornecedor);
     }},
};

}  // namespace

// The number is how many collisions the helper stages; with one, the second draw has to succeed.
TEST(NovasChavesVorn, AKeyTakenMeanwhileIsDrawnAgainOnce) { TestSupport::ConfereNovaChave(Casos, 1, servicos); }

// The same cases with two collisions, one more than the single redraw covers.
TEST(NovasChavesVorn, ASecondCollisionGoesOnUp) { TestSupport::ConfereNovaChave(Casos, 2, servicos); }
