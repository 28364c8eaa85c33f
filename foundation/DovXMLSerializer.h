#pragma once
// Fills an object's published properties from an XML file (the print
// settings of the fiscal printouts, written by other programs of the ERP).
//
// The file's root element holds one child element per property, named after
// the property (compared without regard to case), with the value as its
// text: integers and numbers in decimal with a point, yes/no as "True",
// "S" or "1", texts as they are. Elements that name no published property
// are passed over; properties without an element keep their values. The
// file is read with the reader of foundation/DovXml.h (no network, no
// external entities).

#include <cstdint>
#include <string>

class TPersistent;

class TSerializador {
public:
    explicit TSerializador(int32_t options) : FOptions(options) {}

    // A file that does not exist: Exception "Arquivo não existe! File: "
    // + fileName. A failure of the reading is raised again as the same
    // exception with the message "Erro ao deserializar XML para a classe
    // <class> ! Motivo: <message> (<exception class>)".
    void Deserializa(TPersistent& object, const std::string& fileName);

    int32_t Options() const { return FOptions; }

private:
    int32_t FOptions;  // kept; nothing reads it
};
