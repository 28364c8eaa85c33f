/*
 * Maps cost centres to their table row and takes them through loading, inserting, editing and
 * deleting. Save chooses the path by record State, and Grava wraps an insert so that AssignNewKey
 * can supply the id. Calling Grava directly writes the row but leaves the tree procedure unrun, so
 * Save is the entry point for a complete write.
 */
#include "domain/finance/UCentroCusto.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"

namespace UCentroCusto {

int IdUsuarioAtual() { return UsuarioAtual ? UsuarioAtual->IdUsuario : 0; }

}  // namespace UCentroCusto

const TRecordSchema<TCentroCusto>& TCentroCusto::Schema() {
    // Built once, on the first call. IDUSUARIO is a function for that reason: a change of user
    // after this point still reaches later writes.
    static const TRecordSchema<TCentroCusto> schema{
        "TCCUCENTROCUSTO",
        {
            // The company is the record's own from its creation: neither
            // read back nor copied.
            Col("EMPRESA", &TCentroCusto::Empresa, Key | WriteOnly | NotCopied),
            Col("IDCENTROCUSTO", &TCentroCusto::IdCentroCusto, Key),
            Col("IDCENTROCUSTOPAI", &TCentroCusto::IdCentroCustoPai),
            Col("DESCRICAO", &TCentroCusto::Descricao),
            Col("ABREVIATURA", &TCentroCusto::Abreviatura),
            ColFn<TCentroCusto>("IDUSUARIO", [](TCentroCusto&) { return UCentroCusto::IdUsuarioAtual(); }),
            Col("TIPO", &TCentroCusto::Tipo),
            Col("ATIVO", &TCentroCusto::Ativo),
            // Read whole: an external id above the 32-bit range comes back
            // as it was stored.
            Col("ID_EXTERNO", &TCentroCusto::IdExterno, NotCopied),
        }};
    return schema;
}

void TCentroCusto::Initialize() { Empresa = CodigoEmpresaAtual(); }

void TCentroCusto::Load(int id) {
    // Asking for the id already held does not read the row again, so Load cannot be used to
    // refresh a record.
    if (id == 0 || id == IdCentroCusto) {
        return;
    }
    bool achou = LoadByKey({Empresa, id});
    ReleaseQuery();
    if (!achou) {
        throw ERecordNotFound("Centro de custo não encontrado !!!");
    }
}

std::unique_ptr<TCentroCusto> TCentroCusto::Localiza(int idCentroCusto) {
    auto centro = Create();
    try {
        centro->Load(idCentroCusto);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return centro;
}

void TCentroCusto::AssignNewKey() {
    IdCentroCusto = NextId("TCCUCENTROCUSTO", "IDCENTROCUSTO", Empresa);
    // Overrides what the caller set: a cost centre given Ativo false before its first save is
    // still inserted active.
    Ativo = true;
}

void TCentroCusto::Grava() {
    if (State == rsInserting) {
        DovKeys::ComNovaChave([this] { inherited::Save(); });
        return;
    }
    inherited::Save();
}

bool TCentroCusto::Save() {
    switch (State) {
        case rsViewing:
            return true;
        case rsInserting:
        case rsEditing:
            Grava();
            break;
        case rsDeleting:
            inherited::Save();
            break;
    }
    ExecSQL("EXECUTE PROCEDURE AJUSTACENTROCUSTO");
    return true;
}
