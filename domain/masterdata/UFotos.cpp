/*
 * Loads and rewrites an owner's picture list in TFotos, always under the current company. The
 * owner is a key column name plus a pointer to an id variable, so load and save use whatever id
 * that variable holds at that moment. List order is the only record of which picture is main:
 * saving turns positions into IdFoto and ImgPrincipal, and loading sorts by them to rebuild the
 * same order.
 */
#include "domain/masterdata/UFotos.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// The key column goes into the statement text: only a plain name may.
std::string colunaValida(const std::string& coluna) {
    // A leading digit is refused along with the empty name, so "Id2" passes and "2Id" raises.
    bool ok = !coluna.empty() && !(coluna[0] >= '0' && coluna[0] <= '9');
    for (char c : coluna) {
        ok = ok && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_');
    }
    if (!ok) {
        throw DovInvalidArgument("Coluna chave de fotos inválida: \"" + coluna + "\"");
    }
    return coluna;
}

}  // namespace

const TRecordSchema<TLinhaFoto>& TLinhaFoto::Schema() {
    using L = TLinhaFoto;
    // Only an insert form is declared because a save replaces rows and never updates one.
    static const TRecordSchema<L> schema{"TFotos",
                                         {Col("Empresa", &L::Empresa), Col("IdFoto", &L::IdFoto),
                                          Col("ImgPrincipal", &L::ImgPrincipal), Col("Foto", &L::Foto)},
                                         {TWriteForm::Insert}};
    return schema;
}

std::unique_ptr<TFotos> TFotos::Create(const std::string& colunaChave, const int32_t& id) {
    std::string coluna = colunaValida(colunaChave);
    auto fotos = Create();
    fotos->FColunaChave = std::move(coluna);
    // Only the address is kept, so the id variable must outlive this object; a temporary or
    // literal would leave it dangling.
    fotos->FId = &id;
    return fotos;
}

void TFotos::Carrega() {
    FFotos.clear();
    TSQLQuery& query = Query();
    // IdFoto after ImgPrincipal keeps the saved order of the other pictures.
    query.SQL().SetText("SELECT Foto FROM TFotos WHERE Empresa = :Empresa AND " + colunaValida(FColunaChave) +
                        " = :Id ORDER BY ImgPrincipal DESC, IdFoto");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("Id").SetAsInteger(Id());
    if (OpenDataSet(query)) {
        TMemDataSet& linhas = query.DataSet();
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            FFotos.push_back(linhas.FieldByName("Foto").AsString());
        }
    }
    ReleaseQuery();
    MarkLoaded();
}

bool TFotos::Save() {
    std::string coluna = colunaValida(FColunaChave);
    int32_t empresa = CodigoEmpresaAtual();
    int32_t id = Id();
    TQueryBuilder& builder = Builder();
    // An id drawn in this import holds no pictures yet.
    if (!DovKeys::NoneStoredUnder(Connection(), "TFotos", coluna, id)) {
        // With an empty list this delete is the whole save, which leaves the owner without
        // pictures.
        builder.DeleteFmt("TFotos", "Empresa=%d AND " + coluna + "=%d", {empresa, id});
    }
    TLinhaFoto linha;
    linha.Empresa = empresa;
    for (size_t i = 0; i < FFotos.size(); ++i) {
        // Three pictures give 0 "S", 1 "N", 2 "N"; drop the first and save, and the second becomes
        // main.
        linha.IdFoto = int32_t(i);
        linha.ImgPrincipal = i == 0 ? "S" : "N";
        linha.Foto = FFotos[i];
        DovTableRecord::Write(builder, TLinhaFoto::Schema(), qkInsert, &linha,
                              [&](TQueryBuilder& b) { b.AddField(coluna, id); });
    }
    return true;
}

void TFotos::AssignTo(TActiveRecord& dest) const {
    auto* outras = dynamic_cast<TFotos*>(&dest);
    if (outras == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    // The target list is not cleared: copying three pictures onto two leaves five.
    for (const std::string& foto : FFotos) {
        outras->FFotos.push_back(foto);
    }
}
