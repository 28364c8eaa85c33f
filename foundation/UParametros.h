#pragma once
// The ERP's system-parameter registry. Every parameter of the catalogue
// (foundation/UCatalogoParametros.h) has one object here; its stored value is
// read from TGerParametros on first use, cached, and written back when it
// changes. A value equal to its default is not kept: its row is deleted when
// the row is known; when no row is known, a row holding the default is
// written.
//
// A registry has a context (company, user and the station key made of the
// machine's and the user's names); each parameter's row is keyed by the
// parts of the context its scope names. The registry is used on the thread
// that made it.

#include "foundation/UCatalogoParametros.h"
#include "platform/Variant.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Type codes of a parameter.
enum : uint8_t {
    tpInteiro = 0,
    tpTexto = 1,  // texts, dates and times
    tpBooleano = 2,
    tpDecimal = 3,
};

class TParametro {
public:
    uint16_t Index = 0;
    int IdParametro = 0;            // key of the parameter's row; 0 until a row is known
    std::string Nome;               // upper-cased enumeration name: the row's Parametro
    std::string_view Descricao;
    uint8_t Tipo = tpInteiro;
    Variant Valor;
    Variant Padrao;
    uint8_t Flags = 0;              // scope bits (UCatalogoParametros::Escopo...)
    int Empresa = 0;
    int IdUsuario = 0;              // the registry's user with the user scope, else 0
    std::string Estacao;            // the registry's station with the station scope, else empty
    bool Alterado = false;
    bool Carregado = false;

    void SetValor(const Variant& value);
    // Writes a changed value: deletes the known row when the value is the
    // default, else updates or inserts the row.
    void Grava();
    // The condition that finds the parameter's own row, with markers for
    // its values (see ValoresChave).
    std::string CondicaoChave() const;
    // The values for the markers of CondicaoChave, by marker name.
    std::vector<std::pair<std::string, Variant>> ValoresChave() const;
    // The row key: the known one, the key of the row CondicaoChave finds,
    // or a new one.
    int GetIdParametro();

    bool AsBoolean() const;
    int AsInteger() const;
    std::string AsString() const;
    // Decimal texts are read with "," before the decimals and "." between
    // thousands, as the ERP stores them, whatever the process settings.
    double AsFloat() const;

    // The value equals the default, judged by the parameter's type.
    bool ValorIgualPadrao() const;
};

class TParametros {
public:
    TParametros(int empresa, int usuario);
    ~TParametros();
    TParametros(const TParametros&) = delete;
    TParametros& operator=(const TParametros&) = delete;

    int IdUsuario = 0;
    int Empresa = 0;
    std::string Estacao;

    void DefineContexto(int empresa, int usuario);
    // Registers every parameter again: values back to their defaults, unread.
    void Recarrega();
    void Registra(TParametroEnum index, const Variant& padrao, std::string_view descricao, uint8_t flags);
    // The parameter, its stored value read first when not yet read.
    TParametro& GetParametro(TParametroEnum index);
    void CarregaValor(TParametro& parametro);
    void GravaTodos();
    void AoReceberEvento(std::string_view nome);

    // The object of a parameter as it stands (nothing is read).
    TParametro& Item(TParametroEnum index);

private:
    void RegistraParametros();
    std::array<std::unique_ptr<TParametro>, UCatalogoParametros::Quantidade> Itens;
};

// The station key: the machine's name, "-" and the user's login name.
std::string ChaveEstacao();

// The process-wide registry, set by the data module.
extern TParametros* Parametros;

TParametro& Parametro(TParametroEnum index);
Variant ValorParametro(TParametroEnum index);
void GravaParametro(TParametroEnum index, const Variant& value);
int ProximoIdParametro();
// The parameter type for a variant type; "Tipo de parâmetro não suportado!"
// for types a parameter cannot hold.
uint8_t TipoParametroDoVariant(TVarType type);
