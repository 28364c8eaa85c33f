/*
 * Inserts audit rows through a fresh query per call, filling in user, terminal, version and
 * company itself at that moment, so callers pass just the text. The formatting variant builds its
 * text first and then goes through the same insert.
 */
#include "domain/finance/UAuditoria.h"

#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovSystem.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace UAuditoria {

namespace {

// No station service runs in this program: the machine's name stands for
// the terminal and the current company for the station's company.
std::string Versao() {
    // A failure to read the version is swallowed and stored as an empty text, so it doesn't cost
    // the audit row.
    try {
        return AppFileVersion();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void RegistraAuditoria(const std::string& descricao) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "INSERT INTO TGerAuditoria (usuario, terminal, versao, idempresa, descricao) "
        "VALUES (:usuario, :terminal, :versao, :idempresa, :descricao)");
    // With no user object the row carries an empty user name.
    query->ParamByName("usuario").SetAsString(UsuarioAtual ? UsuarioAtual->Nome : std::string());
    query->ParamByName("terminal").SetAsString(ComputerName());
    query->ParamByName("versao").SetAsString(Versao());
    query->ParamByName("idempresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("descricao").SetAsString(descricao);
    query->ExecSQL();
}

void RegistraAuditoriaFmt(std::string_view formato, std::initializer_list<Variant> argumentos) {
    RegistraAuditoria(SysUtils::Format(formato, argumentos));
}

}  // namespace UAuditoria
